#include "printpreviewform.h"
#include "ui_printpreviewform.h"

#include "comboboxaccessible.h"
#include "docrenderer.h"
#include "fixedcolours.h"
#include "geometricslib.h"
#include "imagelibrary.h"
#include "messageboxes.h"
#include "pageimage.h"
#include "previewglyphs.h"
#include "printersetupdialog.h"
#include "screenpage.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The hourglass for the time of one operation, whatever happens in it.
class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

QImage WhitePage(int width, int height)
{
    QImage page(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// The one copy of the finished bitmap into the page picture, both of the same size.
void CopyPicture(const QImage &bitmap, QImage &page)
{
    if (bitmap.format() == page.format() && bitmap.size() == page.size()
        && bitmap.bytesPerLine() == page.bytesPerLine()) {
        std::memcpy(page.bits(), bitmap.constBits(), static_cast<std::size_t>(page.sizeInBytes()));
        return;
    }
    QPainter painter(&page);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(0, 0), page.deviceIndependentSize().toSize()), bitmap,
                      QRect(QPoint(0, 0), page.size()));
}

// The speed buttons' glyphs, navy on the tool bar; lighter on a dark one.
void PaintGlyphs(Ui::TPrintPreviewWnd &ui)
{
    const QColor background = ui.Panel1->palette().color(QPalette::Window);
    const QColor colour = FixedColour(FixedColours::Navy, background);
    const QColor disabled = IsDarkBackground(background)
        ? ui.Panel1->palette().color(QPalette::Disabled, QPalette::ButtonText)
        : QColor(160, 160, 160);
    const std::pair<QToolButton *, TPreviewGlyph> glyphs[] = {
        {ui.BFirst, TPreviewGlyph::First}, {ui.BPrevious, TPreviewGlyph::Previous},
        {ui.BNext, TPreviewGlyph::Next}, {ui.BLast, TPreviewGlyph::Last},
        {ui.SBZoomOut, TPreviewGlyph::ZoomOut}, {ui.SBZoomIn, TPreviewGlyph::ZoomIn},
        {ui.SBFit, TPreviewGlyph::Fit}};
    for (const auto &[button, glyph] : glyphs)
        button->setIcon(PreviewGlyph(glyph, colour, disabled));
}

// Every action of the tool bar from the keyboard: a key clicks its button, so it does only what
// the button may do at that moment. Escape closes the window as a dialog does.
void AddToolBarKeys(QWidget *window, Ui::TPrintPreviewWnd &ui)
{
    const auto ctrl = [](Qt::Key key) { return QKeySequence(QKeyCombination(Qt::ControlModifier, key)); };
    const auto keypad = [](Qt::Key key) {
        return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key));
    };
    const std::pair<QList<QKeySequence>, QAbstractButton *> keys[] = {
        {{QKeySequence(Qt::Key_PageUp)}, ui.BPrevious},
        {{QKeySequence(Qt::Key_PageDown)}, ui.BNext},
        {{QKeySequence(Qt::Key_Home)}, ui.BFirst},
        {{QKeySequence(Qt::Key_End)}, ui.BLast},
        {{ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal), keypad(Qt::Key_Plus)}, ui.SBZoomIn},
        {{ctrl(Qt::Key_Minus), keypad(Qt::Key_Minus)}, ui.SBZoomOut},
        {{ctrl(Qt::Key_0), keypad(Qt::Key_0)}, ui.SBFit},
        {{ctrl(Qt::Key_P)}, ui.BPrint}};
    for (const auto &[sequences, button] : keys) {
        auto *shortcut = new QShortcut(window);
        shortcut->setKeys(sequences);
        QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
}

// What one page picture may take (4 bytes a pixel, and as much again for the bitmap it is drawn in):
// an A0 sheet at 500 % and a pixel ratio of 2 would take 5.7 GB.
constexpr qint64 PictureBudget = qint64{256} << 20;
// The image library's bitmaps have no longer sides.
constexpr qint64 MaxPictureSide = 32768;
// A density lowered to fit the budget is a whole number of these parts of a device pixel.
constexpr double DensitySteps = 8;

const char *const PageNotDrawnMessage = "Nie można wyświetlić tej strony: jej obraz nie mieści się w pamięci.";

} // namespace

TPrintPreviewWnd::TPrintPreviewWnd(QWidget *parent)
    : TBaseForm(parent), ui(new Ui::TPrintPreviewWnd)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    FollowPalette(ui->Panel1, [this] { PaintGlyphs(*ui); });
    AddToolBarKeys(this, *ui);

    ui->CBScale->setCompleter(nullptr);
    SetFixedColour(ui->CBScale, QPalette::Text, FixedColours::Navy);
    // The box and its typed scale, which takes the focus, say what they are.
    NameEditableComboBox(ui->CBScale);
    ui->CBScale->lineEdit()->setAccessibleName(ui->CBScale->accessibleName());
    ui->CBScale->lineEdit()->installEventFilter(this);
    // Only Enter applies typed text: leaving the box must not pick the entry that matches it.
    disconnect(ui->CBScale->lineEdit(), &QLineEdit::editingFinished, ui->CBScale, nullptr);

    FImageHolder = ui->ScrollContents;
    FImageHolder->installEventFilter(this);
    FImage = new TPageImage(FImageHolder);
    FImage->resize(1, 1);

    connect(ui->BFirst, &QToolButton::clicked, this, &TPrintPreviewWnd::BFirstClick);
    connect(ui->BPrevious, &QToolButton::clicked, this, &TPrintPreviewWnd::BPreviousClick);
    connect(ui->BNext, &QToolButton::clicked, this, &TPrintPreviewWnd::BNextClick);
    connect(ui->BLast, &QToolButton::clicked, this, &TPrintPreviewWnd::BLastClick);
    connect(ui->SBZoomIn, &QToolButton::clicked, this, &TPrintPreviewWnd::SBZoomInClick);
    connect(ui->SBZoomOut, &QToolButton::clicked, this, &TPrintPreviewWnd::SBZoomOutClick);
    connect(ui->SBFit, &QToolButton::clicked, this, &TPrintPreviewWnd::SBFitClick);
    connect(ui->BPrint, &QPushButton::clicked, this, &TPrintPreviewWnd::BPrintClick);
    connect(ui->BClose, &QPushButton::clicked, this, &TPrintPreviewWnd::BCloseClick);
    connect(ui->BPrinter, &QPushButton::clicked, this, &TPrintPreviewWnd::BPrinterClick);
    connect(ui->CBScale, &QComboBox::activated, this, &TPrintPreviewWnd::CBScaleSelect);

    // The wheel scrolls the page wherever the pointer is over the window.
    WatchWheel(this);
    for (QWidget *child : findChildren<QWidget *>())
        WatchWheel(child);

    FMinWidth = width();
    FMinHeight = height();
    setMinimumSize(FMinWidth, FMinHeight);
    FFirstActivate = true;
    FScaleSelected = false;
}

TPrintPreviewWnd::~TPrintPreviewWnd()
{
    // Hiding during destruction moves the focus; nothing may reach the handlers then.
    ui->CBScale->disconnect(this);
    ReleasePageMemory();
}

void TPrintPreviewWnd::WatchWheel(QWidget *widget)
{
    widget->installEventFilter(this);
}

void TPrintPreviewWnd::WheelScroll(int Delta)
{
    QScrollBar *bar = ui->ScrollBox->verticalScrollBar();
    bar->setValue(bar->value() - Delta);
}

HCANVAS TPrintPreviewWnd::GetPageCanvas()
{
    if (!FPagePainter || !FPagePainter->isActive()) {
        if (FImage->Canvas().isNull()) {
            // Before the first refresh the scale may still be the last preview's, too large for this page.
            const double scale = ScaleInBudget(FScale);
            FImage->SetPicture(WhitePage(static_cast<int>(std::floor(FPageWidth * scale)),
                                         static_cast<int>(std::floor(FPageHeight * scale))));
        }
        FPagePainter = std::make_unique<QPainter>(&FImage->Canvas());
    }
    return CanvasHandle(FPagePainter.get());
}

int TPrintPreviewWnd::GetPreviewWidth() const
{
    return CanScale() ? static_cast<int>(std::floor(FPageWidth * FScale)) : FPageWidth;
}

int TPrintPreviewWnd::GetPreviewHeight() const
{
    return CanScale() ? static_cast<int>(std::floor(FPageHeight * FScale)) : FPageHeight;
}

void TPrintPreviewWnd::SetTitle(const QString &Title)
{
    FTitle = Title;
    setWindowTitle(QStringLiteral("Podgląd wydruku [") + FTitle + QStringLiteral("]"));
}

void TPrintPreviewWnd::SetPage(int Width, int Height)
{
    FPageWidth = Width;
    FPageHeight = Height;
}

int TPrintPreviewWnd::PageCount() const
{
    return static_cast<int>(DocRend_GetPageCount(FRendObj));
}

void TPrintPreviewWnd::FormShow()
{
    static const char *const scales[] = {"25%", "50%", "75%", "100%", "125%",
                                         "150%", "200%", "300%", "400%", "500%"};
    ui->CBScale->clear();
    for (const char *scale : scales)
        ui->CBScale->addItem(QString::fromLatin1(scale));
    FCurrentPage = 0;
    FScale = LimitedScale(1.0);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    if (FFirstActivate) {
        FFirstActivate = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TPrintPreviewWnd::hideEvent(QHideEvent *event)
{
    TBaseForm::hideEvent(event);
    // A closed preview keeps no page memory (up to ~90 MB for each of picture and bitmap at 500 %),
    // and the next one does not start with a page at this scale: it opens at 100 %.
    if (!event->spontaneous()) {
        ReleasePageMemory();
        FScale = LimitedScale(1.0);
        FDrawnScale = 0;
    }
}

void TPrintPreviewWnd::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    PositionImage();
}

bool TPrintPreviewWnd::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        WheelScroll(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    case QEvent::KeyPress:
        if (watched == ui->CBScale->lineEdit()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                DoSelectScale();
                return true;
            }
        }
        break;
    case QEvent::Resize:
        if (watched == FImageHolder)
            PlaceImage();
        break;
    case QEvent::Show:
    case QEvent::StyleChange:
        // The scale box is as narrow as the design has it: the margins a style gives line edits when
        // it polishes them (Adwaita's 8 px a side) would leave "100%" no room.
        if (watched == ui->CBScale->lineEdit())
            ui->CBScale->lineEdit()->setTextMargins(0, 0, 0, 0);
        break;
    default:
        break;
    }
    return TBaseForm::eventFilter(watched, event);
}

bool TPrintPreviewWnd::PictureFits(double scale, double density) const
{
    const double width = std::ceil(std::floor(FPageWidth * scale) * density);
    const double height = std::ceil(std::floor(FPageHeight * scale) * density);
    return width <= MaxPictureSide && height <= MaxPictureSide && width * height * 4 <= PictureBudget;
}

double TPrintPreviewWnd::LowestDensity() const
{
    return std::min(devicePixelRatioF(), 1.0);
}

double TPrintPreviewWnd::PictureDensity(double scale) const
{
    const double ratio = devicePixelRatioF();
    const double lowest = LowestDensity();
    if (PictureFits(scale, ratio))
        return ratio;
    // The picture grows with the square of the density and each side with the density.
    const double width = std::floor(FPageWidth * scale);
    const double height = std::floor(FPageHeight * scale);
    if (width <= 0 || height <= 0)
        return ratio;
    double density = std::min({ratio, MaxPictureSide / std::max(width, height),
                               std::sqrt(PictureBudget / (width * height * 4))});
    // In eighths, so that a page is not drawn at some odd density a hair above the lowest.
    density = std::floor(density * DensitySteps) / DensitySteps;
    while (density > lowest && !PictureFits(scale, density))
        density -= 1.0 / DensitySteps;
    return std::max(density, lowest);
}

double TPrintPreviewWnd::ScaleInBudget(double scale) const
{
    const double density = LowestDensity();
    if (!CanScale() || PictureFits(scale, density))
        return scale;
    // The picture grows with the square of the scale and each side with the scale.
    const double side = std::max(FPageWidth, FPageHeight) * density;
    const double area = static_cast<double>(FPageWidth) * FPageHeight * density * density * 4;
    double fitting = std::min(MaxPictureSide / side, std::sqrt(PictureBudget / area));
    // Whole percents, so that the scale box shows exactly the scale drawn (0.29 * 100 is 28.99...).
    for (double percent = std::floor(std::min(fitting * 100 + 1, scale * 100)); percent > 0; --percent) {
        double whole = percent / 100;
        if (std::floor(whole * 100) < percent)
            whole = std::nextafter(whole, 1.0e9);
        if (PictureFits(whole, density))
            return whole;
    }
    return 0;
}

void TPrintPreviewWnd::ShowPageMessage()
{
    FImage->SetMessage(QString::fromUtf8(PageNotDrawnMessage));
    PositionImage();
}

void TPrintPreviewWnd::RefreshView()
{
    TWaitCursor wait;
    // A picture that would pass the budget is drawn at a lower density, down to one device pixel a
    // pixel; only a scale whose picture passes it even then is lowered to the largest that fits, and
    // the scale box shows it. A page too large even for the smallest says so in place of the page.
    const double fitting = ScaleInBudget(FScale);
    if (fitting <= 0) {
        ReleasePageMemory();
        FDrawnScale = 0;
        ShowPageMessage();
        return;
    }
    FScale = fitting;
    if (DrawPageInMemory()) {
        FDrawnScale = FScale;
        return;
    }
    // Nothing of the failed attempt is kept: the smaller page needs that memory.
    const double failed = FScale;
    ReleasePageMemory();
    const bool back = FDrawnScale > 0 && FDrawnScale < failed;
    ErrorMsg(QStringLiteral("Za mało pamięci, aby pokazać stronę w skali %1%. %2")
                 .arg(static_cast<long long>(std::floor(failed * 100)))
                 .arg(back ? QStringLiteral("Podgląd wraca do skali %1%.")
                                 .arg(static_cast<long long>(std::floor(FDrawnScale * 100)))
                           : QStringLiteral("Wybierz mniejszą skalę.")));
    if (back) {
        FScale = FDrawnScale;
        // The scale box shows the scale in force, even where an entry of the list was picked.
        FScaleSelected = false;
        if (DrawPageInMemory())
            return;
    }
    // Not even that: no page, and a message in its place rather than a blank white page.
    FDrawnScale = 0;
    ShowPageMessage();
}

bool TPrintPreviewWnd::DrawPageInMemory()
{
    const double density = PictureDensity(FScale);
    if (DrawPage(density))
        return true;
    if (density <= LowestDensity())
        return false;
    // The denser attempt gives its memory back before the coarser one asks for less.
    ReleasePageMemory();
    return DrawPage(LowestDensity());
}

bool TPrintPreviewWnd::DrawPage(double density)
{
    // The pagination canvas belongs to the picture about to be replaced.
    FPagePainter.reset();

    const int width = GetPreviewWidth();
    const int height = GetPreviewHeight();
    FImage->resize(qMax(width, 0), qMax(height, 0));
    PositionImage();

    // Drawn at the screen's density where it fits, so the page is sharp without changing its size on screen.
    const int bitmapWidth = static_cast<int>(std::ceil(width * density));
    const int bitmapHeight = static_cast<int>(std::ceil(height * density));

    QImage &page = FImage->NewPicture(QSize(qMax(bitmapWidth, 1), qMax(bitmapHeight, 1)), density);
    if (bitmapWidth <= 0 || bitmapHeight <= 0) {
        page.fill(Qt::white);
        return true;
    }
    if (page.isNull())
        return false;
    const std::uint32_t bitmap = PageBitmap(bitmapWidth, bitmapHeight);
    QPainter *canvas = bitmap ? CanvasPainter(ImageLib_ContextBitmap_GetDC(bitmap)) : nullptr;
    if (!canvas || !canvas->isActive() || canvas->device()->devType() != QInternal::Image)
        return false;
    ImageLib_ContextBitmap_Clear(bitmap, 0xFFFFFF);
    const qreal factor = static_cast<float>(FScale) * density;
    canvas->setWorldTransform(QTransform::fromScale(factor, factor));

    DOCRENDER record{};
    record.hDevice = 0;
    record.hCanvas = CanvasHandle(canvas);
    record.uResolution = ScreenResolution();
    record.uPhysicalWidth = static_cast<std::uint32_t>(FPageWidth);
    record.uPhysicalHeight = static_cast<std::uint32_t>(FPageHeight);
    record.uFirstPage = static_cast<std::uint32_t>(FCurrentPage + 1);
    record.uLastPage = record.uFirstPage;
    record.bCountPages = false;
    record.bSavePagesToFiles = false;
    record.lpPageBreakProc = nullptr;
    DocRend_RenderRange(FRendObj, &record);

    canvas->resetTransform();
    CopyPicture(*static_cast<const QImage *>(canvas->device()), page);
    return true;
}

std::uint32_t TPrintPreviewWnd::PageBitmap(int width, int height)
{
    if (FBitmap && FBitmapWidth == width && FBitmapHeight == height)
        return FBitmap;
    // The old bitmap goes first, so that the two never take memory at once.
    if (FBitmap)
        ImageLib_ContextBitmap_Destroy(FBitmap);
    // No reference canvas: the bitmap keeps a ratio of 1 and the world transform does the scaling.
    FBitmap = ImageLib_ContextBitmap_Create(0, width, height, 24);
    FBitmapWidth = FBitmap ? width : 0;
    FBitmapHeight = FBitmap ? height : 0;
    return FBitmap;
}

void TPrintPreviewWnd::ReleasePageMemory()
{
    // The pagination canvas paints into the picture: it ends first.
    FPagePainter.reset();
    FImage->ReleasePicture();
    if (FBitmap && ImageLibLoaded())
        ImageLib_ContextBitmap_Destroy(FBitmap);
    FBitmap = 0;
    FBitmapWidth = FBitmapHeight = 0;
}

void TPrintPreviewWnd::PositionImage()
{
    FImageHolder->setMinimumSize(FImage->size());
    // Applies the new minimum to the scroll range at once rather than at the next layout pass.
    ui->ScrollBox->setWidgetResizable(true);
    ui->ScrollBox->horizontalScrollBar()->setValue(0);
    ui->ScrollBox->verticalScrollBar()->setValue(0);
    PlaceImage();
}

void TPrintPreviewWnd::PlaceImage()
{
    if (!FImage->Message().isEmpty()) {
        // The message fills the visible part of the scroll box, whatever its size.
        FImageHolder->setMinimumSize(0, 0);
        FImage->setGeometry(QRect(QPoint(0, 0), FImageHolder->size()));
        return;
    }
    const QSize area = FImageHolder->size();
    const int left = area.width() > FImage->width() ? (area.width() - FImage->width() + 1) / 2 : 0;
    const int top = area.height() > FImage->height() ? (area.height() - FImage->height() + 1) / 2 : 0;
    FImage->move(left, top);
}

void TPrintPreviewWnd::UpdateInterface()
{
    const int count = PageCount();
    ui->LPageNumber->setText(QStringLiteral("Strona %1 z %2").arg(FCurrentPage + 1).arg(count));
    FImage->setAccessibleName(ui->LPageNumber->text());
    ui->BRange->setEnabled(false);
    if (count < 2) {
        ui->BFirst->setEnabled(false);
        ui->BPrevious->setEnabled(false);
        ui->BNext->setEnabled(false);
        ui->BLast->setEnabled(false);
    } else {
        ui->BFirst->setEnabled(FCurrentPage > 0);
        ui->BPrevious->setEnabled(FCurrentPage > 0);
        ui->BNext->setEnabled(FCurrentPage < count - 1);
        ui->BLast->setEnabled(FCurrentPage < count - 1);
    }
    ui->SBZoomIn->setEnabled(FScale < std::min(GetMaxScale(), ScaleInBudget(GetMaxScale())) && CanScale());
    ui->SBZoomOut->setEnabled(FScale > GetMinScale() && CanScale());
    const QString scaleText = QString::number(static_cast<long long>(std::floor(FScale * 100))) + u'%';
    // A picked entry stays shown, unless the page could not be drawn that large.
    if (!FScaleSelected || ui->CBScale->currentText() != scaleText) {
        ui->CBScale->setCurrentIndex(-1);
        ui->CBScale->setEditText(scaleText);
    }
    ui->SBFit->setEnabled(CanScale());
    ui->CBScale->setEnabled(CanScale());
}

void TPrintPreviewWnd::BFirstClick()
{
    FCurrentPage = 0;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BPreviousClick()
{
    if (FCurrentPage > 0)
        --FCurrentPage;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BNextClick()
{
    if (FCurrentPage < PageCount() - 1)
        ++FCurrentPage;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BLastClick()
{
    // An empty document stays on the first page rather than on page 0.
    FCurrentPage = qMax(PageCount() - 1, 0);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBZoomInClick()
{
    TWaitCursor wait;
    FScale += 0.25;
    if (FScale > GetMaxScale())
        FScale = GetMaxScale();
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBZoomOutClick()
{
    TWaitCursor wait;
    FScale -= 0.25;
    if (FScale < GetMinScale())
        FScale = GetMinScale();
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBFitClick()
{
    if (FPageWidth == 0 || FPageHeight == 0)
        return;
    GEOM_RECT rect{0, 0, FPageWidth - 1, FPageHeight - 1};
    // The area the page gets once it fits: the scroll box without its scroll bars.
    const QSize area = ui->ScrollBox->maximumViewportSize();
    Geom_FitRectangleIntoArea(static_cast<std::uint32_t>(qMax(area.width(), 0)),
                              static_cast<std::uint32_t>(qMax(area.height(), 0)), &rect, 1);
    FScale = static_cast<double>(Geom_RectWidth(&rect)) / FPageWidth;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::DoSelectScale()
{
    QString digits;
    for (const QChar c : ui->CBScale->currentText())
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    bool ok = false;
    int number = digits.toInt(&ok);
    if (!ok)
        number = 0;
    if (number == 0)
        return;
    FScale = LimitedScale(number / 100.0);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::CBScaleSelect(int /*Index*/)
{
    FScaleSelected = true;
    try {
        DoSelectScale();
    } catch (...) {
        FScaleSelected = false;
        throw;
    }
    FScaleSelected = false;
}

void TPrintPreviewWnd::BPrintClick()
{
    done(1);
}

void TPrintPreviewWnd::BCloseClick()
{
    done(2);
}

void TPrintPreviewWnd::reject()
{
    done(2);
}

void TPrintPreviewWnd::BPrinterClick()
{
    try {
        RunPrinterSetupDialog(this);
    } catch (...) {
        ErrorMsg("Nie można wywołać ustawień drukarki.");
    }
}
