// Build-time helper: renders the program icon from its SVG into one square PNG,
// so the desktop gets the PNG sizes of the hicolor theme beside the scalable icon.
//   glossmill_render_icon <icon.svg> <size> <out.png>
#include "look/artwork.h"

#include <QImage>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <icon.svg> <size> <out.png>\n", argv[0]);
        return 2;
    }
    bool sizeOk = false;
    const int side = QString::fromLocal8Bit(argv[2]).toInt(&sizeOk);
    if (!sizeOk || side < 1 || side > 4096) {
        std::fprintf(stderr, "bad size: %s\n", argv[2]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    if (!QSvgRenderer(file).isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QImage image = glossmill::artwork::renderSvg(file, QSize(side, side));
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
