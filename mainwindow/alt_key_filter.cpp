#include "mainwindow/alt_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace glossmill {
namespace {

// What a text box would insert for this press, when Alt (and not AltGr) is held.
bool isAltTyping(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::GroupSwitchModifier))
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
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // Every editable text box, ours and Qt's, takes text input this way.
    if (!static_cast<QWidget*>(watched)->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    if (!isAltTyping(*static_cast<QKeyEvent*>(event)))
        return false;
    // Ignored and consumed: the box never sees it, its parents still may.
    event->ignore();
    return true;
}

} // namespace glossmill
