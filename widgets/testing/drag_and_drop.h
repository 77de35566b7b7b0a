// Test support: a drag and drop, delivered the way the desktop delivers one to a
// widget under the pointer, and the data that a file manager and an editor drag.
#pragma once

#include <QMimeData>
#include <QStringList>

#include <memory>

class QWidget;

namespace glossmill::testing {

// The files as a file manager drags them: their addresses, offered as plain text
// too, one a line.
std::unique_ptr<QMimeData> draggedFiles(const QStringList& paths);
std::unique_ptr<QMimeData> draggedText(const QString& text);

// Enters the widget at its centre, moves, drops, and then runs what the drop left
// queued. Like the desktop, Qt hands the drop to whichever widget took the drag:
// the target or one of its parents, or none.
void dragOnto(QWidget& target, const QMimeData& data);

} // namespace glossmill::testing
