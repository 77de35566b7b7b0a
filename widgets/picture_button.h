// A clickable picture: no border, no keyboard focus, no shortcut. The picture is
// drawn from its vector artwork at the button's own size, so it fills the whole
// rectangle and stays sharp on high-density screens.
#pragma once

#include "look/artwork.h"

#include <QAbstractButton>

namespace glossmill {

class PictureButton final : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(artwork::Picture picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    artwork::Picture m_picture;
    QPixmap m_cache;
};

} // namespace glossmill
