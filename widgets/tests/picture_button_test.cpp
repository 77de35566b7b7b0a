/*
 * Checks that a picture button, resized, draws exactly the pixels that the artwork renderer
 * produces for its picture at the same size and scale 1. Both sides are converted to one pixel
 * format, so the images compare pixel by pixel.
 */
#include "widgets/picture_button.h"

#include "look/artwork.h"

#include <QImage>
#include <gtest/gtest.h>

namespace glossmill {
namespace {

QImage drawn(PictureButton& button)
{
    return button.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage rendered(artwork::Picture picture, QSize size)
{
    return artwork::render(picture, size, 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(PictureButtonTest, drawsItsPictureAnewAtEverySize)
{
    PictureButton button(artwork::Picture::CutMash, nullptr);
    // Includes a size smaller than the first, so a picture cached from an earlier size would fail.
    for (const QSize size : {QSize(77, 41), QSize(154, 82), QSize(30, 20)}) {
        button.resize(size);
        EXPECT_EQ(drawn(button), rendered(artwork::Picture::CutMash, size))
            << size.width() << "x" << size.height();
    }
}

} // namespace
} // namespace glossmill
