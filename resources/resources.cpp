/*
 * Maps each Picture to an SVG in the Qt resource system and to a native size, and rasterises those
 * SVGs. render() turns a logical size and device pixel ratio into device pixels, draws through
 * renderSvg, then tags the pixmap with the ratio so it is laid out at the logical size. appIcon()
 * gathers square renderings of the program's icon at several sides.
 */
#include "resources/artwork.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

#include <array>

namespace glossmill::artwork {

namespace {

QImage renderSvg(const QString& file, QSize deviceSize)
{
    // Starts transparent so areas the SVG leaves unpainted stay see-through; IgnoreAspectRatio
    // below stretches the drawing to fill deviceSize exactly.
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(deviceSize)));
    // Painting is finished before the image is returned.
    painter.end();
    return image;
}

} // namespace

QString path(Picture picture)
{
    switch (picture) {
    case Picture::Open:
        return QStringLiteral(":/artwork/open.svg");
    case Picture::Save:
        return QStringLiteral(":/artwork/save.svg");
    case Picture::SaveAs:
        return QStringLiteral(":/artwork/save_as.svg");
    case Picture::CutWords:
        return QStringLiteral(":/artwork/cut_words.svg");
    case Picture::CutMash:
        return QStringLiteral(":/artwork/cut_mash.svg");
    case Picture::Settings:
        return QStringLiteral(":/artwork/settings.svg");
    }
    // Reached only for a value outside the enumerators, giving an empty path.
    return {};
}

QSize nativeSize(Picture picture)
{
    switch (picture) {
    case Picture::CutWords:
    case Picture::CutMash:
        return {108, 65};
    case Picture::Open:
    case Picture::Save:
    case Picture::SaveAs:
    case Picture::Settings:
        return {171, 104};
    }
    return {};
}

QString appIconPath()
{
    return QStringLiteral(":/artwork/glossmill.svg");
}

QPixmap render(Picture picture, QSize size, qreal devicePixelRatio)
{
    if (size.isEmpty()) {
        return {};
    }
    // Written as a negation so NaN also falls back to 1.
    if (!(devicePixelRatio > 0)) {
        devicePixelRatio = 1;
    }
    // Rounded, with at least one pixel per side: 32x20 at ratio 1.5 gives 48x30, and 1x1 at 0.25
    // gives 1x1.
    const QSize deviceSize(qMax(1, qRound(size.width() * devicePixelRatio)),
        qMax(1, qRound(size.height() * devicePixelRatio)));
    QPixmap pixmap = QPixmap::fromImage(renderSvg(path(picture), deviceSize));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon appIcon()
{
    // Each side is rendered at ratio 1 and added, so QIcon chooses among these renderings by
    // requested size.
    static constexpr std::array sizes {16, 22, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    for (int side : sizes) {
        icon.addPixmap(QPixmap::fromImage(renderSvg(appIconPath(), QSize(side, side))));
    }
    return icon;
}

} // namespace glossmill::artwork
