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
    const Row rows[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {2222, 148}, {222, 15},
        {10650, 710}, {-7, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(pixels(row.twips), row.pixels) << row.twips << " twips";
    EXPECT_EQ(pixelRect(120, 480, 915, 615), QRect(8, 32, 61, 41));
    EXPECT_EQ(pixelSize(10365, 5985), QSize(691, 399));
}

TEST(SystemColoursTest, comeFromTheUsersPalette)
{
    const QPalette previous = QApplication::palette();
    QPalette palette = previous;
    struct Row {
        int index;
        QPalette::ColorRole role;
        QColor colour;
    };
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

} // namespace
} // namespace glossmill::ui
