#pragma once

#include <QColor>
#include <QPalette>

#include <functional>

class QWidget;

// The colours the design gives some texts: navy values and links, the maroon result, the purple
// visited link. They stay exactly as they are on a light palette; on a dark one (its Base or Window
// is dark) a lighter colour of the same hue takes their place, so that the text stays readable.
namespace FixedColours {
inline const QColor Navy{0, 0, 128};
inline const QColor Maroon{128, 0, 0};
inline const QColor Purple{128, 0, 128};
// The least contrast of a text with its background (WCAG AA for normal text).
inline constexpr double MinContrast = 4.5;
} // namespace FixedColours

// Contrast ratio of two colours as WCAG defines it, from 1 (equal) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// True when text on this background needs light colours.
bool IsDarkBackground(const QColor &background);

// colour itself on a light background; on a dark one the first lighter colour of the same hue and
// saturation that reaches FixedColours::MinContrast.
QColor FixedColour(const QColor &colour, const QColor &background);

// The background role that a text role is drawn on (Text on Base, WindowText on Window, ...).
QPalette::ColorRole BackgroundOf(QPalette::ColorRole textRole);

// Gives textRole of widget's palette the fixed colour, chosen against the widget's own background,
// and chooses it again whenever the widget's or the application's palette changes.
void SetFixedColour(QWidget *widget, QPalette::ColorRole textRole, const QColor &colour);
// Gives role of widget's palette the colour that the palette has for another role (a read-only field on
// the button face), following palette changes in the same way.
void SetRoleFrom(QWidget *widget, QPalette::ColorRole role, QPalette::ColorRole from);
// Calls apply now and after every palette change of widget (pictures drawn in a fixed colour).
void FollowPalette(QWidget *widget, std::function<void()> apply);
