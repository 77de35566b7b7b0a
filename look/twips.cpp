#include "look/twips.h"

namespace glossmill::ui {

int pixels(int twips)
{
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

} // namespace glossmill::ui
