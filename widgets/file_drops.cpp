#include "widgets/file_drops.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace glossmill {
namespace {

// A line edit takes drops itself; a multi-line box takes them on its viewport.
bool isTextBox(const QWidget& widget)
{
    if (widget.testAttribute(Qt::WA_InputMethodEnabled))
        return true;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget && area->testAttribute(Qt::WA_InputMethodEnabled);
}

bool isDrag(const QEvent& event)
{
    return event.type() == QEvent::DragEnter || event.type() == QEvent::DragMove
        || event.type() == QEvent::Drop;
}

} // namespace

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

FileDragFilter::FileDragFilter(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

// A file manager's drag carries the file's address as text too, so a text box
// would type "file:///..." into the document or a number box. Such drags go on
// from the boxes of the program's own windows to the box's parents, where the
// main window opens the file in an edition that opens files, and nothing takes
// them otherwise. Qt's dialogs keep their own handling.
bool FileDragFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!isDrag(*event) || !watched->isWidgetType())
        return false;
    const auto& widget = *static_cast<QWidget*>(watched);
    if (!isTextBox(widget) || qobject_cast<QDialog*>(widget.window()))
        return false;
    if (localFiles(static_cast<QDropEvent*>(event)->mimeData()).isEmpty())
        return false;
    // Ignored and consumed: the box never sees the drag, its parents still may.
    event->ignore();
    return true;
}

} // namespace glossmill
