// Colours as the windows were designed: Windows system colour indexes, taken
// from the user's palette, and flat widget colours.
#pragma once

#include <QColor>

class QWidget;

namespace glossmill::ui {

// The colour that the user's palette gives a Windows system colour index
// (5 window, 6 window frame, 7 menu text, 8 window text, 14 highlight text,
// 18 button text).
QColor systemColour(int index);

// How far apart two colours are in lightness, as the Web Content Accessibility
// Guidelines measure it: 1 for the same lightness, 21 for black and white.
double contrastRatio(const QColor& a, const QColor& b);

// The least contrast at which a text stays readable on its ground here: the
// guidelines' bar for large text, which every text with a system colour is.
inline constexpr double kReadableContrast = 3.0;

// `preferred` when `other` reads against it. Otherwise the colour of the user's
// palette, the one the system colours come from, that stands out most against
// `other`. A scheme that gives both colours of a pair the same lightness (a
// dark theme's menu text and highlight text are both white) then still shows
// the text.
QColor readableAgainst(const QColor& preferred, const QColor& other);

// Gives a widget a flat background and text colour.
void setColours(QWidget& widget, const QColor& background, const QColor& text);

} // namespace glossmill::ui
