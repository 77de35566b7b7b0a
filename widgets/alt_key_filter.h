// Keeps key presses that carry Alt (not AltGr) from typing into the
// application's text boxes, and from being taken by them ahead of the window's
// shortcuts; such a press goes on to the box's parents.
#pragma once

#include <QObject>

namespace glossmill {

class AltKeyFilter final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application; it is removed when its parent goes.
    explicit AltKeyFilter(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace glossmill
