// Keeps key presses that carry Alt from typing into text boxes, and from being
// taken by them ahead of the window's shortcuts.
//
// Qt's text boxes insert the text of any key press that is not a Ctrl
// combination, so Alt+F in the document box would replace a selection with "f".
// Desktop users press Alt+letter for menus and commands, never to type, so such
// a press is withheld from every text box of the application and passed on to
// the box's parents, as if the box had ignored it. AltGr still types: it reaches
// Qt as the group switch, without Alt, or together with it where the keyboard
// reports both.
//
// Nor may a text box claim an Alt combination for itself ahead of the window's
// shortcuts: under Windows key bindings, which some desktop themes select, a
// text box takes Alt+Backspace for Undo, and Save's Alt+Backspace never reached
// the window while the focus was in a box. The box still gets such a key when
// no shortcut of the window takes it.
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
