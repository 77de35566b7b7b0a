// Keeps key presses that carry Alt from typing into text boxes.
//
// Qt's text boxes insert the text of any key press that is not a Ctrl
// combination, so Alt+F in the document box would replace a selection with "f".
// Desktop users press Alt+letter for menus and commands, never to type, so such
// a press is withheld from every text box of the application and passed on to
// the box's parents, as if the box had ignored it. AltGr still types: it reaches
// Qt as the group switch, without Alt, or together with it where the keyboard
// reports both.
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
