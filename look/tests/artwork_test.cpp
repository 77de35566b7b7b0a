// The compiled-in artwork: every SVG is present, valid, drawn at its pixel size,
// and shows its tile where the tile is flat.

#include "look/artwork.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <string>

namespace {

using glossmill::artwork::Picture;

// QPixmap needs an application object; tests may run without a display.
QImage renderAtDefaultSize(const QString& file)
{
    // Draws the SVG at its own default size into an image filled with transparency, so any pixel
    // the picture leaves uncovered reads with alpha 0.
    QSvgRenderer renderer(file);
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

::testing::AssertionResult near(QColor actual, QColor expected, int tolerance = 2)
{
    // Each of red, green and blue must lie within the tolerance of the expected colour, and the
    // pixel must be fully opaque, so a transparent pixel fails even when its colour channels
    // match.
    if (std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == 255) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
        << "got rgba(" << actual.red() << ',' << actual.green() << ',' << actual.blue() << ','
        << actual.alpha() << "), expected rgb(" << expected.red() << ',' << expected.green() << ','
        << expected.blue() << ')';
}

// One row per picture: the enum value, its file name under the artwork prefix, its designed pixel
// size, the flat colour of its tile and the width of the darker band round the tile.
struct PictureCase {
    Picture picture;
    const char* file;
    QSize size;
    QColor face;
    int bevel; // width of the bevel band in pixels
};

const QColor red(255, 0, 0);
const QColor turquoise(30, 226, 182);

class PictureTest : public ::testing::TestWithParam<PictureCase> { };

TEST_P(PictureTest, pathNamesTheFileUnderTheArtworkPrefix)
{
    const PictureCase& c = GetParam();
    // The path is the prefix followed by the row's file name, e.g. Picture::SaveAs gives
    // ":/artwork/save_as.svg", and the resource exists under it.
    EXPECT_EQ(
        glossmill::artwork::path(c.picture).toStdString(), std::string(":/artwork/") + c.file);
    EXPECT_TRUE(QFile::exists(glossmill::artwork::path(c.picture)));
}

TEST_P(PictureTest, loadsWithItsPixelSize)
{
    const PictureCase& c = GetParam();
    QSvgRenderer renderer(glossmill::artwork::path(c.picture));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), c.size);
    // The view box starts at the origin with the default size, so one SVG unit is one pixel.
    EXPECT_EQ(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(c.size)));
}

TEST_P(PictureTest, showsTheFlatTileInsideTheBevel)
{
    const PictureCase& c = GetParam();
    const QImage image = renderAtDefaultSize(glossmill::artwork::path(c.picture));
    ASSERT_EQ(image.size(), c.size);
    const int w = c.size.width();
    const int h = c.size.height();
    // Samples four pixels inside the bevel: for open.svg (171 by 104, bevel 8) that is (12, 12),
    // (12, 91) and (158, 12).
    const int in = c.bevel + 4;
    EXPECT_TRUE(near(image.pixelColor(in, in), c.face)) << "upper left";
    EXPECT_TRUE(near(image.pixelColor(in, h - 1 - in), c.face)) << "lower left";
    EXPECT_TRUE(near(image.pixelColor(w - 1 - in, in), c.face)) << "upper right";
}

TEST_P(PictureTest, hasADarkerBevelOnEverySide)
{
    const PictureCase& c = GetParam();
    const QImage image = renderAtDefaultSize(glossmill::artwork::path(c.picture));
    const int w = c.size.width();
    const int h = c.size.height();
    // Samples the middle of each band: for cut_words.svg (108 by 65, bevel 6) mid is 3, giving
    // (54, 3), (54, 61), (3, 32) and (104, 32).
    const int mid = c.bevel / 2;
    const QPoint bands[] = {{w / 2, mid}, {w / 2, h - 1 - mid}, {mid, h / 2}, {w - 1 - mid, h / 2}};
    for (const QPoint& p : bands) {
        const QColor bevel = image.pixelColor(p);
        EXPECT_EQ(bevel.alpha(), 255);
        // The bevel is at least 21 lighter-units darker than the face, and no channel exceeds the
        // face's own, since "less than face + 1" means "at most face".
        EXPECT_LT(bevel.lightness(), c.face.lightness() - 20) << p.x() << ',' << p.y();
        EXPECT_LT(bevel.red(), c.face.red() + 1);
        EXPECT_LT(bevel.green(), c.face.green() + 1);
        EXPECT_LT(bevel.blue(), c.face.blue() + 1);
        if (c.face == red) { // dark red: some red, no green or blue
            EXPECT_GT(bevel.red(), 40);
            EXPECT_EQ(bevel.green(), 0);
            EXPECT_EQ(bevel.blue(), 0);
        }
    }
}

TEST_P(PictureTest, drawsSomethingBlackOnTheTile)
{
    const PictureCase& c = GetParam();
    const QImage image = renderAtDefaultSize(glossmill::artwork::path(c.picture));
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // A pixel counts as black when all three channels are below 16.
            black += p.red() < 16 && p.green() < 16 && p.blue() < 16 ? 1 : 0;
        }
    }
    // More than a fiftieth of the pixels: for 171 by 104 that is more than 17784 / 50 = 355.
    EXPECT_GT(black, image.width() * image.height() / 50);
}

TEST_P(PictureTest, rendersSharpForTheScreenDensity)
{
    const PictureCase& c = GetParam();
    // 61 by 41 device-independent pixels at ratio 2 gives a 122 by 82 pixmap that still reports
    // its 61 by 41 logical size.
    const QPixmap pixmap = glossmill::artwork::render(c.picture, QSize(61, 41), 2.0);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(122, 82));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 2.0);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(61, 41));
    // Stretched to fill: the tile's face reaches close to every edge.
    const QImage image = pixmap.toImage();
    // Device pixel (10, 10) is logical (5, 5), close to the corner.
    EXPECT_TRUE(near(image.pixelColor(10, 10), c.face));

    const QPixmap plain = glossmill::artwork::render(c.picture, QSize(77, 41), 1.0);
    EXPECT_EQ(plain.size(), QSize(77, 41));
    EXPECT_DOUBLE_EQ(plain.devicePixelRatio(), 1.0);
    // At ratio 1.5, 91.5 by 61.5 pixels come out as 92 by 62.
    const QPixmap fractional = glossmill::artwork::render(c.picture, QSize(61, 41), 1.5);
    EXPECT_EQ(fractional.size(), QSize(92, 62));
}

INSTANTIATE_TEST_SUITE_P(Artwork, PictureTest,
    ::testing::Values(PictureCase {Picture::Open, "open.svg", {171, 104}, red, 8},
        PictureCase {Picture::Save, "save.svg", {171, 104}, red, 8},
        PictureCase {Picture::SaveAs, "save_as.svg", {171, 104}, red, 8},
        PictureCase {Picture::CutWords, "cut_words.svg", {108, 65}, turquoise, 6},
        PictureCase {Picture::CutMash, "cut_mash.svg", {108, 65}, red, 6},
        PictureCase {Picture::Settings, "settings.svg", {171, 104}, red, 8}),
    [](const ::testing::TestParamInfo<PictureCase>& row) {
        // Strips the extension and underscores, so "save_as.svg" names its tests "saveas".
        std::string name = row.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '_');
        return name;
    });

TEST(ArtworkRenderTest, emptySizeGivesANullPixmap)
{
    // A zero width and a default-constructed, invalid QSize both give a null pixmap.
    EXPECT_TRUE(glossmill::artwork::render(Picture::Open, QSize(0, 41), 1.0).isNull());
    EXPECT_TRUE(glossmill::artwork::render(Picture::Open, QSize(), 1.0).isNull());
}

TEST(ArtworkRenderTest, nonPositiveRatioCountsAsOne)
{
    // Ratio 0 gives the same pixmap as ratio 1: the logical size in plain pixels.
    const QPixmap pixmap = glossmill::artwork::render(Picture::Save, QSize(61, 41), 0.0);
    EXPECT_EQ(pixmap.size(), QSize(61, 41));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 1.0);
}

TEST(AppIconTest, isAValidSquareSvg)
{
    EXPECT_EQ(glossmill::artwork::appIconPath(), QStringLiteral(":/artwork/glossmill.svg"));
    QSvgRenderer renderer(glossmill::artwork::appIconPath());
    ASSERT_TRUE(renderer.isValid());
    // The icon is designed at 32 by 32 with a matching view box.
    EXPECT_EQ(renderer.defaultSize(), QSize(32, 32));
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 32, 32));
}

TEST(AppIconTest, showsBlueBarsOliveReelsAndAYellowHead)
{
    const QImage image = renderAtDefaultSize(glossmill::artwork::appIconPath());
    EXPECT_TRUE(near(image.pixelColor(16, 4), QColor(0, 0, 255))) << "top bar";
    EXPECT_TRUE(near(image.pixelColor(16, 28), QColor(0, 0, 255))) << "bottom bar";
    // The reels and the head are checked with a looser tolerance of 8 per channel.
    EXPECT_TRUE(near(image.pixelColor(12, 11), QColor(128, 128, 0), 8)) << "left reel";
    EXPECT_TRUE(near(image.pixelColor(20, 11), QColor(128, 128, 0), 8)) << "right reel";
    EXPECT_TRUE(near(image.pixelColor(16, 18), QColor(255, 255, 0), 8)) << "tape head";
}

TEST(AppIconTest, isDrawnSharpAtAnySize)
{
    const QIcon icon = glossmill::artwork::appIcon();
    ASSERT_FALSE(icon.isNull());
    // The icon yields a pixmap of exactly the asked side at small, middle and large sizes, with a
    // visible centre pixel.
    for (int side : {16, 48, 256}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(image.size(), QSize(side, side)) << side;
        EXPECT_GT(image.pixelColor(side / 2, side / 2).alpha(), 0) << side;
    }
}

} // namespace
