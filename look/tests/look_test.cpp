// Twips to pixels and system colours to the user's palette.
#include "look/colours.h"
#include "look/twips.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace glossmill::ui {
namespace {

TEST(TwipsTest, roundToTheNearestPixelHalvesUp)
{
    struct Row {
        int twips;
        int pixels;
    };
    // Each row adds 7 and divides by 15: 2222 gives 2229 / 15 = 148, 222 gives 229 / 15 = 15,
    // 10650 gives 10657 / 15 = 710, and -7 gives 0.
    const Row rows[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {2222, 148}, {222, 15},
        {10650, 710}, {-7, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(pixels(row.twips), row.pixels) << row.twips << " twips";
    // Each coordinate rounds on its own: 127 / 15 = 8, 487 / 15 = 32, 922 / 15 = 61, 622 / 15 =
    // 41.
    EXPECT_EQ(pixelRect(120, 480, 915, 615), QRect(8, 32, 61, 41));
    // 10372 / 15 = 691 and 5992 / 15 = 399, the fractions dropped.
    EXPECT_EQ(pixelSize(10365, 5985), QSize(691, 399));
}

TEST(SystemColoursTest, comeFromTheUsersPalette)
{
    // The application palette is global, so it is saved here and restored at the end for the tests
    // that follow.
    const QPalette previous = QApplication::palette();
    QPalette palette = previous;
    struct Row {
        int index;
        QPalette::ColorRole role;
        QColor colour;
    };
    // Indexes 6 and 7 both read WindowText, so their rows give that role the same colour; distinct
    // colours on the other roles show that each index reads its own role.
    const Row rows[] = {{5, QPalette::Base, QColor(1, 2, 3)},
        {6, QPalette::WindowText, QColor(4, 5, 6)}, {7, QPalette::WindowText, QColor(4, 5, 6)},
        {8, QPalette::Text, QColor(7, 8, 9)}, {14, QPalette::HighlightedText, QColor(10, 11, 12)},
        {18, QPalette::ButtonText, QColor(13, 14, 15)}};
    for (const Row& row : rows)
        palette.setColor(row.role, row.colour);
    QApplication::setPalette(palette);
    for (const Row& row : rows)
        EXPECT_EQ(systemColour(row.index), row.colour) << "system colour " << row.index;
    QApplication::setPalette(previous);
}

TEST(ContrastTest, measuresLightnessApartFromOneToTwentyOne)
{
    struct Row {
        QColor a;
        QColor b;
        double ratio;
    };
    // The ratio is (lighter luminance + 0.05) / (darker + 0.05): white on black gives 1.05 / 0.05
    // = 21, pure red on black (luminance 0.2126) gives 0.2626 / 0.05 = 5.25.
    const Row rows[] = {{Qt::black, Qt::white, 21.0}, {Qt::white, Qt::black, 21.0},
        {Qt::gray, Qt::gray, 1.0}, {QColor(255, 0, 0), Qt::black, 5.25},
        {QColor(0, 255, 0), Qt::white, 1.37}, {QColor(0, 255, 0), Qt::black, 15.3}};
    for (const Row& row : rows)
        EXPECT_NEAR(contrastRatio(row.a, row.b), row.ratio, 0.01)
            << row.a.name().toStdString() << " on " << row.b.name().toStdString();
}

// A scheme that gives a pair the same colour: white menu text and highlight
// text, and a grey one that lets neither black nor white through.
TEST(ContrastTest, aPairThatWouldNotReadTakesTheOtherColourFromTheSamePalette)
{
    const QPalette previous = QApplication::palette();
    // QPalette built from one colour derives the other roles from it; the three set roles then
    // give white text on a dark grey.
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Shadow, QColor(20, 20, 20));
    QApplication::setPalette(dark);
    struct Row {
        QColor preferred;
        QColor other;
    };
    const Row rows[] = {{Qt::white, Qt::white}, {Qt::white, QColor(0, 255, 0)},
        {QColor(128, 128, 128), QColor(255, 0, 0)}, {Qt::black, Qt::black}};
    for (const Row& row : rows) {
        const QColor chosen = readableAgainst(row.preferred, row.other);
        EXPECT_GE(contrastRatio(chosen, row.other), kReadableContrast)
            << row.preferred.name().toStdString() << " with " << row.other.name().toStdString();
        bool fromPalette = false;
        // The chosen colour must equal some role of the dark palette, whichever role that is.
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            fromPalette = fromPalette || dark.color(QPalette::ColorRole(role)) == chosen;
        EXPECT_TRUE(fromPalette) << chosen.name().toStdString();
    }
    // A pair that reads keeps the colour asked for.
    EXPECT_EQ(readableAgainst(QColor(255, 0, 0), Qt::white), QColor(255, 0, 0));
    QApplication::setPalette(previous);
}

} // namespace
} // namespace glossmill::ui
