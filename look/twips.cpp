/*
 * Converts designed twips to pixels and back: at scale 1 by integer rounding, otherwise by scaling
 * and rounding to the nearest; rectangles and sizes round each coordinate separately.
 */
#include "look/twips.h"

#include <cmath>

namespace glossmill::ui {

int pixels(int twips)
{
    // Adding 7 before dividing by 15 rounds: 22 gives 29 / 15 = 1, 23 gives 30 / 15 = 2.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect pixelRect(int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    return {pixels(leftTwips), pixels(topTwips), pixels(widthTwips), pixels(heightTwips)};
}

QRect pixelRect(const QRect& twips)
{
    return pixelRect(twips.x(), twips.y(), twips.width(), twips.height());
}

QSize pixelSize(int widthTwips, int heightTwips)
{
    return {pixels(widthTwips), pixels(heightTwips)};
}

int pixels(int twips, double scale)
{
    if (scale == 1.0)
        return pixels(twips);
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

QRect pixelRect(const QRect& twips, double scale)
{
    return {pixels(twips.x(), scale), pixels(twips.y(), scale), pixels(twips.width(), scale),
        pixels(twips.height(), scale)};
}

QSize pixelSize(int widthTwips, int heightTwips, double scale)
{
    return {pixels(widthTwips, scale), pixels(heightTwips, scale)};
}

int twips(int pixels, double scale)
{
    if (scale == 1.0)
        return pixels * kTwipsPerPixel;
    // For example, 2 pixels at scale 0.5 give lround(30 / 0.5) = 60 twips.
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel / scale));
}

} // namespace glossmill::ui
