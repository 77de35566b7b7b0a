#include "look/fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace glossmill::ui {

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

QFont fittedToSize(QFont font, const QString& text, QSize size)
{
    constexpr double kStep = 0.5;
    constexpr double kSmallest = 4;
    const auto lower = [&](auto tooBig) {
        while (tooBig(QFontMetrics(font)) && font.pointSizeF() - kStep >= kSmallest)
            font.setPointSizeF(font.pointSizeF() - kStep);
    };
    if (font.pointSizeF() <= 0)
        return fittedToWidth(font, text, size.width());
    lower([&](const QFontMetrics& metrics) { return metrics.height() > size.height(); });
    font = fittedToWidth(font, text, size.width());
    lower([&](const QFontMetrics& metrics) {
        return metrics.horizontalAdvance(text) > size.width();
    });
    return font;
}

} // namespace glossmill::ui
