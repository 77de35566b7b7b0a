// The two fonts the windows were designed with, "Agency FB" and "MS Sans Serif",
// requested by name; font substitution maps them onto installed families where
// they are missing.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace glossmill::ui {

// Registers the substitutes; call once after the application object exists.
void installFontSubstitutions();
QFont agencyFont(double pointSize);
QFont sansSerifFont(double pointSize);
// font, narrowed as far as half its width when text would not fit in width
// pixels: the labels were laid out for the narrow named face, and a wider
// substitute would be cut off.
QFont fittedToWidth(QFont font, const QString& text, int width);
// font made small enough for text to fit on one line in a rectangle of `size`
// pixels: lower until a line fits the height, narrowed as fittedToWidth does,
// then lower again if the text is still too wide. For texts in the system's font
// that sit in a designed rectangle: a larger system font would cut them off.
QFont fittedToSize(QFont font, const QString& text, QSize size);

} // namespace glossmill::ui
