#pragma once

#include <QColor>
#include <QIcon>

enum class TPreviewGlyph { First, Previous, Next, Last, ZoomOut, ZoomIn, Fit };

// The two-state glyph of a preview speed button, in colour when enabled and in disabledColour
// when not. It is drawn for every size and device pixel ratio it is asked for, once for each, so
// it is sharp at any display scale.
QIcon PreviewGlyph(TPreviewGlyph glyph, const QColor &colour, const QColor &disabledColour);
