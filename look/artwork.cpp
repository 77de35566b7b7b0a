/*
 * Maps each tool-row picture to its SVG resource and rasterises it. render turns the logical size
 * into device pixels, draws the SVG stretched into an image of exactly that size, and tags the
 * pixmap with the ratio so it is laid out at the logical size. The program icon is left to Qt's
 * SVG icon engine.
 */
#include "look/artwork.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

namespace glossmill::artwork {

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
    // Reached only by a value outside the listed ones, which gets an empty path.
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
    // Written as a negated comparison so that NaN, which fails every comparison, also falls back
    // to 1.
    if (!(devicePixelRatio > 0)) {
        devicePixelRatio = 1;
    }
    // For 171 x 104 at ratio 1.5 this gives 257 x 156, since 256.5 rounds up. qMax keeps each side
    // at least 1 pixel: 1 x 1 at 0.25 would round to 0.
    const QSize deviceSize(qMax(1, qRound(size.width() * devicePixelRatio)),
        qMax(1, qRound(size.height() * devicePixelRatio)));
    QPixmap pixmap = QPixmap::fromImage(renderSvg(path(picture), deviceSize));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon appIcon()
{
    // Qt's SVG icon engine draws the icon at each size when it is first asked for.
    return QIcon(appIconPath());
}

QImage renderSvg(const QString& file, QSize deviceSize)
{
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    // Stretches the drawing to the full rectangle even when its proportions differ from the SVG's
    // own.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(deviceSize)));
    painter.end();
    return image;
}

} // namespace glossmill::artwork
