#include "widgets/alt_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace glossmill {
namespace {

bool isAltOnly(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::GroupSwitchModifier);
}

// What a text box would insert for this press, when Alt (and not AltGr) is held.
bool isAltTyping(const QKeyEvent& event)
{
    if (!isAltOnly(event.modifiers()))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text.front().category() != QChar::Other_Control;
}

} // namespace

AltKeyFilter::AltKeyFilter(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

// Qt's text boxes insert the text of any key press that is not a Ctrl
// combination, so Alt+F in the document box would replace a selection with "f".
// Desktop users press Alt+letter for menus and commands, never to type, so such a
// press is withheld from every text box and passed on to its parents, as if the
// box had ignored it. AltGr still types: it reaches Qt as the group switch,
// without Alt, or together with it where the keyboard reports both.
//
// Nor may a text box claim an Alt combination ahead of the window's shortcuts
// (its ShortcutOverride): under Windows key bindings, which some desktop themes
// select, a text box takes Alt+Backspace for Undo, and Save's Alt+Backspace
// would never reach the window while the focus is in a box. The box still gets
// such a key when no shortcut of the window takes it.
bool AltKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!(press || event->type() == QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    // Every editable text box, ours and Qt's, takes text input this way.
    if (!static_cast<QWidget*>(watched)->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (press ? !isAltTyping(key) : !isAltOnly(key.modifiers()))
        return false;
    // Ignored and consumed: the box never sees it, its parents still may.
    event->ignore();
    return true;
}

} // namespace glossmill
