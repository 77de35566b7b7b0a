// Window measures and looks, given the way the windows were designed: geometry in
// twips (15 to a pixel at 96 dots per inch), colours as Windows system colour
// indexes, and the two named fonts, which font substitution maps onto installed
// families where they are missing.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QSize>

class QWidget;

namespace glossmill::ui {

inline constexpr int kTwipsPerPixel = 15;

int pixels(int twips);
QRect pixelRect(int leftTwips, int topTwips, int widthTwips, int heightTwips);
QRect pixelRect(const QRect& twips);
QSize pixelSize(int widthTwips, int heightTwips);

// Registers the substitutes for "Agency FB" and "MS Sans Serif"; call once after
// the application object exists.
void installFontSubstitutions();
QFont agencyFont(double pointSize);
QFont sansSerifFont(double pointSize);
// font, narrowed as far as half its width when text would not fit in width
// pixels: the labels were laid out for the narrow named face, and a wider
// substitute would be cut off.
QFont fittedToWidth(QFont font, const QString& text, int width);

// The colour that the user's scheme gives a Windows system colour index
// (5 window, 6 window frame, 7 menu text, 8 window text, 14 highlight text,
// 18 button text).
QColor systemColour(int index);

// Gives a widget a flat background and text colour.
void setColours(QWidget& widget, const QColor& background, const QColor& text);

} // namespace glossmill::ui
