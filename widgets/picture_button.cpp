/*
 * Paints a button as its artwork, rendered at the button's size and screen density and cached
 * until either changes.
 */
#include "widgets/picture_button.h"

#include <QPainter>

namespace glossmill {

PictureButton::PictureButton(artwork::Picture picture, QWidget* parent)
    : QAbstractButton(parent)
    , m_picture(picture)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // A resize or a move to a screen of another density renders again.
    if (m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size()
        || m_cache.devicePixelRatio() != ratio) {
        m_cache = artwork::render(m_picture, size(), ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(rect(), m_cache);
}

} // namespace glossmill
