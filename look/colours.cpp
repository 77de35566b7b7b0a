/*
 * Chooses colours from the application palette. systemColour maps a numeric index onto a palette
 * role, contrastRatio compares two colours by relative luminance, and readableAgainst keeps the
 * preferred colour when its contrast with the other reaches kReadableContrast, otherwise taking
 * whichever palette colour contrasts most. setColours applies a background and text colour pair to
 * one widget.
 */
#include "look/colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace glossmill::ui {

// Only the listed indices map to their own roles; any other index falls back to WindowText, as 6
// and 7 do.
QColor systemColour(int index)
{
    const QPalette palette = QGuiApplication::palette();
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

double contrastRatio(const QColor& a, const QColor& b)
{
    // Each sRGB channel is linearised and then weighted into relative luminance, so black gives 0
    // and white gives 1.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](float channel) {
            return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
            + 0.0722 * linear(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the arguments does not matter. White against black gives (1 + 0.05) / (0 +
    // 0.05) = 21, and identical colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableAgainst(const QColor& preferred, const QColor& other)
{
    if (contrastRatio(preferred, other) >= kReadableContrast)
        return preferred;
    const QPalette palette = QGuiApplication::palette();
    QColor best = preferred;
    // Only a strictly higher contrast replaces best, so on a tie the preferred colour or an
    // earlier role wins. If no role reaches kReadableContrast, the result is still the best one
    // available.
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
             QPalette::Button, QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText,
             QPalette::Light, QPalette::Dark, QPalette::Shadow}) {
        const QColor candidate = palette.color(role);
        if (contrastRatio(candidate, other) > contrastRatio(best, other))
            best = candidate;
    }
    return best;
}

void setColours(QWidget& widget, const QColor& background, const QColor& text)
{
    QPalette palette = widget.palette();
    // Background and text are set for the window, base and button roles alike, so the pair holds
    // whichever of them the widget paints with.
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget.setPalette(palette);
    // Without automatic filling, the Window colour would not be painted behind a plain widget.
    widget.setAutoFillBackground(true);
}

} // namespace glossmill::ui
