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

// Gives a widget a flat background and text colour.
void setColours(QWidget& widget, const QColor& background, const QColor& text);

} // namespace glossmill::ui
