/*
 * Keeps chosen text colours readable against whatever palette a widget has. Each widget gets one
 * hidden QObject child that records, per colour role, either a fixed colour or another role to
 * copy, plus callbacks to rerun. Every addition applies the palette at once. After that, an event
 * filter catches palette and style changes, passes the event to the widget first, then reapplies
 * the entries and runs the callbacks. The colour choice uses WCAG relative luminance: on a dark
 * background the colour's HSL lightness is raised until the contrast reaches the minimum.
 */
#include "fixedcolours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

#include <cmath>
#include <optional>

namespace {

double Linear(double channel)
{
    // sRGB gamma expansion of one channel in 0..1; e.g. 0.5 gives (0.555 / 1.055)^2.4 ≈ 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &colour)
{
    // toRgb first, so redF and the others are RGB channels whatever spec the colour was made in.
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

// Keeps the fixed colours of one widget; a child of the widget, so it goes with it.
class TPaletteFollower : public QObject
{
public:
    struct TEntry
    {
        QPalette::ColorRole Role;
        std::optional<QColor> Colour;
        QPalette::ColorRole From = QPalette::NoRole;
    };

    // Reuses the widget's existing follower, so repeated calls share one filter, one entry list
    // and one callback list; only the first call creates it.
    static TPaletteFollower *Of(QWidget *widget)
    {
        for (QObject *child : widget->children()) {
            if (auto *follower = dynamic_cast<TPaletteFollower *>(child))
                return follower;
        }
        return new TPaletteFollower(widget);
    }

    // A role is kept once: a new entry for a role already listed replaces it, whether it is a
    // fixed colour or a copy.
    void Add(TEntry entry)
    {
        for (TEntry &existing : FEntries) {
            if (existing.Role == entry.Role) {
                existing = entry;
                Apply();
                return;
            }
        }
        FEntries.append(entry);
        Apply();
    }

    void Add(std::function<void()> apply)
    {
        FCallbacks.append(std::move(apply));
        // The new callback runs once right away, so the caller need not run it separately.
        FCallbacks.last()();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // FApplying stops Apply's own setPalette from re-entering here; FForwarding lets the
        // resent event reach the widget.
        if (watched != FWidget || FApplying || FForwarding
            || (event->type() != QEvent::PaletteChange && event->type() != QEvent::ApplicationPaletteChange
                && event->type() != QEvent::StyleChange))
            return QObject::eventFilter(watched, event);
        // The widget takes the new palette first; the colours are chosen against that one.
        FForwarding = true;
        QCoreApplication::sendEvent(FWidget, event);
        FForwarding = false;
        Apply();
        for (const auto &callback : std::as_const(FCallbacks))
            callback();
        // The event is consumed because it was already delivered to the widget above.
        return true;
    }

private:
    explicit TPaletteFollower(QWidget *widget) : QObject(widget), FWidget(widget)
    {
        widget->installEventFilter(this);
    }

    // Copies go first and fixed colours second, so a fixed colour whose background role is itself
    // copied is measured against the copied colour. Copies are made in every colour group.
    void Apply()
    {
        if (FEntries.isEmpty())
            return;
        FApplying = true;
        QPalette palette = FWidget->palette();
        for (const TEntry &entry : std::as_const(FEntries)) {
            if (entry.Colour)
                continue;
            for (int group = 0; group < QPalette::NColorGroups; ++group) {
                const auto g = static_cast<QPalette::ColorGroup>(group);
                palette.setColor(g, entry.Role, palette.color(g, entry.From));
            }
        }
        for (const TEntry &entry : std::as_const(FEntries)) {
            if (entry.Colour) {
                // Contrast is measured against the Active group's background only, and the chosen
                // colour is set for all groups.
                const QColor background = palette.color(QPalette::Active, BackgroundOf(entry.Role));
                palette.setColor(entry.Role, FixedColour(*entry.Colour, background));
            }
        }
        FWidget->setPalette(palette);
        FApplying = false;
    }

    QWidget *FWidget;
    QList<TEntry> FEntries;
    QList<std::function<void()>> FCallbacks;
    bool FApplying = false;
    bool FForwarding = false;
};

} // namespace

// E.g. black (0) against white (1): (1 + 0.05) / (0 + 0.05) = 21.
double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(const QColor &background)
{
    // This is HSL lightness, not luminance: pure blue has lightness exactly 0.5 and so counts as
    // light.
    return background.toHsl().lightnessF() < 0.5;
}

QColor FixedColour(const QColor &colour, const QColor &background)
{
    if (!IsDarkBackground(background))
        return colour;
    float hue = 0, saturation = 0, lightness = 0, alpha = 1;
    colour.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    // Navy (0,0,128) has HSL lightness about 0.25, so the search starts at step 25 and raises the
    // lightness 1% at a time.
    for (int step = qRound(lightness * 100); step <= 100; ++step) {
        const QColor lighter = QColor::fromHslF(hue, saturation, step / 100.0f, alpha);
        if (ContrastRatio(lighter, background) >= FixedColours::MinContrast)
            return lighter.toRgb();
    }
    // Reached only when even full lightness falls short of MinContrast.
    return QColor(Qt::white);
}

QPalette::ColorRole BackgroundOf(QPalette::ColorRole textRole)
{
    switch (textRole) {
    case QPalette::Text:
    case QPalette::PlaceholderText:
        return QPalette::Base;
    case QPalette::ButtonText:
        return QPalette::Button;
    case QPalette::HighlightedText:
        return QPalette::Highlight;
    case QPalette::ToolTipText:
        return QPalette::ToolTipBase;
    default:
        // WindowText and every role not listed above are measured against Window.
        return QPalette::Window;
    }
}

void SetFixedColour(QWidget *widget, QPalette::ColorRole textRole, const QColor &colour)
{
    TPaletteFollower::Of(widget)->Add({textRole, colour});
}

void SetRoleFrom(QWidget *widget, QPalette::ColorRole role, QPalette::ColorRole from)
{
    TPaletteFollower::Of(widget)->Add({role, std::nullopt, from});
}

void FollowPalette(QWidget *widget, std::function<void()> apply)
{
    TPaletteFollower::Of(widget)->Add(std::move(apply));
}
