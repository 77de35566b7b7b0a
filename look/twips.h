// Window geometry as the windows were designed: in twips, 15 to a pixel at 96
// dots per inch, converted to Qt's device-independent pixels in one place.
#pragma once

#include <QRect>
#include <QSize>

namespace glossmill::ui {

inline constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel, halves up: 7 -> 0, 8 -> 1.
int pixels(int twips);
QRect pixelRect(int leftTwips, int topTwips, int widthTwips, int heightTwips);
QRect pixelRect(const QRect& twips);
QSize pixelSize(int widthTwips, int heightTwips);

// The same for a window drawn at `scale` times its designed size, on a screen too
// small for the design; at scale 1 they give what the functions above give.
int pixels(int twips, double scale);
QRect pixelRect(const QRect& twips, double scale);
QSize pixelSize(int widthTwips, int heightTwips, double scale);
// Pixels of such a window back to the twips of its design.
int twips(int pixels, double scale);

} // namespace glossmill::ui
