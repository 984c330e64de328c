/*
 * Builds the icons of the preview's navigation and zoom buttons from vector shapes laid out on a
 * 16 x 16 grid and scaled to any requested size. PreviewGlyph wraps a TGlyphEngine that keeps the
 * glyph kind and its two colours. paint maps the requested rectangle onto the grid, and DrawGlyph
 * draws the shape in the disabled colour when the mode is Disabled. scaledPixmap draws through
 * paint into a transparent pixmap and stores it under its size, mode and scale, so a repeated
 * request returns the stored pixmap.
 */
#include "previewglyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>
#include <tuple>

namespace {

// The design grid: every coordinate in the drawing functions falls within 0 to 16.
constexpr int GlyphSize = 16;

// A triangle 5 units wide and 10 tall (y 3 to 13), filled by the brush DrawGlyph set; its point
// lies at left when it points left, and at left + 5 otherwise.
void DrawTriangle(QPainter &p, qreal left, bool pointsLeft)
{
    QPainterPath path;
    if (pointsLeft) {
        path.moveTo(left + 5, 3);
        path.lineTo(left, 8);
        path.lineTo(left + 5, 13);
    } else {
        path.moveTo(left, 3);
        path.lineTo(left + 5, 8);
        path.lineTo(left, 13);
    }
    path.closeSubpath();
    p.drawPath(path);
}

// Outline strokes, so the brush is cleared here. The lens ring is centred on (6, 6) and the handle
// runs from (10, 10) with a round cap. Plus and minus share the horizontal bar, and plus adds the
// vertical one.
void DrawMagnifier(QPainter &p, const QColor &colour, bool plus, bool minus)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.5));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(QPen(colour, 1.5));
    if (plus || minus)
        p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

void DrawGlyph(QPainter &p, TPreviewGlyph glyph, const QColor &colour)
{
    // Shapes are filled with the brush and no outline; the Fit and magnifier cases set pen and
    // brush for themselves.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    switch (glyph) {
    case TPreviewGlyph::First:
        // First: a bar at x 3 to 5, then left-pointing triangles spanning x 6 to 11 and 10 to 15.
        p.drawRect(QRectF(3, 3, 2, 10));
        DrawTriangle(p, 6, true);
        DrawTriangle(p, 10, true);
        break;
    case TPreviewGlyph::Previous:
        DrawTriangle(p, 5, true);
        break;
    case TPreviewGlyph::Next:
        DrawTriangle(p, 6, false);
        break;
    case TPreviewGlyph::Last:
        // Last mirrors First: triangles spanning x 1 to 6 and 5 to 10, then a bar at x 11 to 13.
        DrawTriangle(p, 1, false);
        DrawTriangle(p, 5, false);
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case TPreviewGlyph::ZoomOut:
        DrawMagnifier(p, colour, false, true);
        break;
    case TPreviewGlyph::ZoomIn:
        DrawMagnifier(p, colour, true, false);
        break;
    case TPreviewGlyph::Fit:
        // Fit: a thin 13 x 13 frame around a filled 6 x 8 sheet centred on (8, 8).
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 1));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(5, 4, 6, 8));
        break;
    }
}

// Draws the glyph's 16 x 16 design into whatever rectangle it is asked for.
class TGlyphEngine : public QIconEngine
{
public:
    TGlyphEngine(TPreviewGlyph glyph, const QColor &colour, const QColor &disabledColour)
        : FGlyph(glyph), FColour(colour), FDisabledColour(disabledColour)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // save and restore keep the translation, scaling and hint from leaking into the caller's
        // painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Each axis is scaled on its own: a 32 x 24 rectangle gives factors 2 and 1.5, stretching
        // the glyph to fill it.
        painter->scale(rect.width() / qreal(GlyphSize), rect.height() / qreal(GlyphSize));
        DrawGlyph(*painter, FGlyph, mode == QIcon::Disabled ? FDisabledColour : FColour);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Scale 1 goes through the same cache as any other scale.
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon asks for the size in device pixels already multiplied by scale, and sets the ratio itself.
    // A tool button asks again at every paint: each size, mode and density is drawn once.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The state is left out of the key because the drawing does not depend on it.
        const auto key = std::make_tuple(size.width(), size.height(), int(mode), scale);
        if (const auto drawn = FDrawn.find(key); drawn != FDrawn.end())
            return drawn->second;
        // At least 1 x 1, so an empty size still yields a pixmap that can be painted.
        QPixmap pixmap(qMax(size.width(), 1), qMax(size.height(), 1));
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, pixmap.rect(), mode, state);
        }
        // The pixmap is painted in device pixels and marked with the ratio afterwards: at 32 x 32
        // and scale 2 the glyph is drawn at factor 2 and shows as 16 logical pixels.
        pixmap.setDevicePixelRatio(scale);
        FDrawn.emplace(key, pixmap);
        return pixmap;
    }

    // Any requested size is honoured, since the glyph is drawn to fit whatever rectangle it gets.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    // The copy constructor also copies the cache of drawn pixmaps.
    QIconEngine *clone() const override { return new TGlyphEngine(*this); }
    QString key() const override { return QStringLiteral("TGlyphEngine"); }

private:
    TPreviewGlyph FGlyph;
    QColor FColour;
    QColor FDisabledColour;
    std::map<std::tuple<int, int, int, qreal>, QPixmap> FDrawn;
};

} // namespace

QIcon PreviewGlyph(TPreviewGlyph glyph, const QColor &colour, const QColor &disabledColour)
{
    // QIcon takes ownership of the engine.
    return QIcon(new TGlyphEngine(glyph, colour, disabledColour));
}
