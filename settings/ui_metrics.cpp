/*
 * Converts twips geometry to pixels, registers fallback families for the two designed font names
 * and builds fonts that request them. It also narrows a font until text fits and maps Windows
 * system colour indexes onto the application palette. setColours paints a widget in a flat colour
 * pair.
 */
#include "settings/ui_metrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace glossmill::ui {

// For non-negative twips this rounds half up: 22 twips gives 29/15 = 1, and 23 gives 30/15 = 2.
int pixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect pixelRect(int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    return {pixels(leftTwips), pixels(topTwips), pixels(widthTwips), pixels(heightTwips)};
}

// Each field is rounded on its own, so the right edge can differ by one pixel from pixels(x +
// width).
QRect pixelRect(const QRect& twips)
{
    return pixelRect(twips.x(), twips.y(), twips.width(), twips.height());
}

QSize pixelSize(int widthTwips, int heightTwips)
{
    return {pixels(widthTwips), pixels(heightTwips)};
}

// Each list is ordered by preference and is consulted only when the named family is missing.
void installFontSubstitutions()
{
    // Condensed sans faces first: the tool row and the labels were laid out for a
    // narrow, light display face. Yanone Kaffeesatz Light (the package that the
    // programs depend on) is the closest in width and weight: the intro text breaks
    // where it was designed to and the settings labels fit their boxes.
    QFont::insertSubstitutions(QStringLiteral("Agency FB"),
        {QStringLiteral("Yanone Kaffeesatz Light"), QStringLiteral("Yanone Kaffeesatz"),
            QStringLiteral("Roboto Condensed"), QStringLiteral("Liberation Sans Narrow"),
            QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont agencyFont(double pointSize)
{
    QFont font(QStringLiteral("Agency FB"));
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont sansSerifFont(double pointSize)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Steps the stretch from 98 down to 52 by 2 and returns the first that fits. If none fits, stretch
// 50 is returned whether or not the text fits.
QFont fittedToWidth(QFont font, const QString& text, int width)
{
    if (QFontMetrics(font).horizontalAdvance(text) <= width)
        return font;
    for (int stretch = 98; stretch > 50; stretch -= 2) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            return font;
    }
    font.setStretch(50);
    return font;
}

// Reads the application palette at call time, so a later palette change is not followed. Indexes 6
// and 7 and any unlisted index all give WindowText.
QColor systemColour(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 5:
        return palette.color(QPalette::Base);
    case 6:
    case 7:
        return palette.color(QPalette::WindowText);
    case 8:
        return palette.color(QPalette::Text);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 18:
        return palette.color(QPalette::ButtonText);
    default:
        return palette.color(QPalette::WindowText);
    }
}

// All three background roles and all three text roles are set, so labels, boxes and buttons alike
// take the pair. Auto-fill makes the Window colour actually paint.
void setColours(QWidget& widget, const QColor& background, const QColor& text)
{
    QPalette palette = widget.palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace glossmill::ui
