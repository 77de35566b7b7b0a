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
