// The pictures of the tool-row buttons and the program icon, drawn as SVG and
// compiled into the programs under the resource prefix ":/artwork".
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace glossmill::artwork {

// One picture per picture button.
enum class Picture {
    Open, // yellow folder with an arrow, on the red tile (171 x 104)
    Save, // floppy disk, on the red tile (171 x 104)
    SaveAs, // floppy disk with a row of dots, on the red tile (171 x 104)
    CutWords, // scissors on the turquoise tile (108 x 65)
    CutMash, // scissors on the red tile (108 x 65)
    Settings, // two gear wheels, on the red tile (171 x 104)
};

// Resource path of the picture's SVG file, e.g. ":/artwork/open.svg".
QString path(Picture picture);

// Resource path of the program icon's SVG file, ":/artwork/glossmill.svg".
QString appIconPath();

// The picture stretched to fill `size` (device-independent pixels), rendered at
// `size * devicePixelRatio` device pixels and tagged with that ratio, so it stays
// sharp on high-density screens. An empty size gives a null pixmap; a ratio that
// is not positive counts as 1. Needs a QGuiApplication.
QPixmap render(Picture picture, QSize size, qreal devicePixelRatio);

// The program icon (the reel-to-reel tape machine), rendered from its SVG at
// whatever size it is shown. Needs a QGuiApplication.
QIcon appIcon();

// Any SVG file stretched to fill an image of deviceSize pixels, on a transparent
// ground.
QImage renderSvg(const QString& file, QSize deviceSize);

} // namespace glossmill::artwork
