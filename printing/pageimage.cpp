/*
 * Paints either a page picture or a text message in its place, and only within the area Qt reports
 * as exposed. SetPicture and NewPicture put a picture on show and clear any message. SetMessage
 * drops the picture together with its memory. NewPicture returns an image laid over a reusable
 * byte store, which the caller then draws the page into. At paint time the picture's device pixel
 * ratio maps widget coordinates to image pixels.
 */
#include "pageimage.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

namespace {

// A screen reader meets the page as a picture named after the page it shows.
QAccessibleInterface *PageImageAccessible(const QString &className, QObject *object)
{
    // Only widgets of class TPageImage get this interface; returning nullptr for anything else
    // lets Qt try its other factories.
    if (className == QLatin1String("TPageImage") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

TPageImage::TPageImage(QWidget *parent)
    : QWidget(parent)
{
    // The static's initializer runs once, so the factory is installed once per process, at the
    // first page image built.
    static const bool factoryInstalled = (QAccessible::installFactory(PageImageAccessible), true);
    Q_UNUSED(factoryInstalled);
    // paintEvent paints the exposed area itself, so Qt need not erase the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPageImage::SetPicture(QImage picture)
{
    FPicture = std::move(picture);
    FMessage.clear();
    update();
}

void TPageImage::SetMessage(const QString &message)
{
    ReleasePicture();
    FMessage = message;
    update();
}

QImage &TPageImage::NewPicture(QSize pixels, qreal ratio)
{
    // Format_RGB32 takes four bytes a pixel: 1000 x 1400 pixels needs 4000-byte lines and
    // 5,600,000 bytes.
    const qsizetype lineBytes = qsizetype(pixels.width()) * 4;
    const qsizetype bytes = lineBytes * pixels.height();
    // The old picture may still point into the store.
    FPicture = QImage();
    FMessage.clear();
    // The store only grows, and a smaller page reuses the larger block. The old block is freed
    // before the new request, so the two are never held at once. With nothrow a failed request
    // leaves FStore empty and the returned picture null.
    if (bytes > FStoreSize) {
        FStore.reset();
        FStoreSize = 0;
        FStore.reset(new (std::nothrow) uchar[bytes]);
        if (FStore)
            FStoreSize = bytes;
    }
    if (FStore && bytes > 0)
        FPicture = QImage(FStore.get(), pixels.width(), pixels.height(), lineBytes, QImage::Format_RGB32);
    FPicture.setDevicePixelRatio(ratio);
    update();
    return FPicture;
}

void TPageImage::ReleasePicture()
{
    FPicture = QImage();
    FStore.reset();
    FStoreSize = 0;
}

void TPageImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (!FMessage.isEmpty()) {
        painter.fillRect(exposed, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FMessage);
        return;
    }
    if (FPicture.isNull()) {
        painter.fillRect(exposed, Qt::white);
        return;
    }
    const qreal ratio = FPicture.devicePixelRatio();
    // A picture drawn coarser than the screen (a large page at a high density) is blown up smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio != devicePixelRatioF());
    // The exposed rectangle is in logical pixels: an exposed (10, 20, 100, 50) at ratio 2 reads
    // image pixels (20, 40, 200, 100).
    const QRectF source(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio, exposed.height() * ratio);
    painter.drawImage(QRectF(exposed), FPicture, source);
}
