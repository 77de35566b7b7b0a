// Files dragged onto the program's windows.
//
// A file manager's drag carries the file's address as text too, so a text box
// would type "file:///..." into the document or a number box. FileDragFilter turns
// such drags away from the text boxes of the program's own windows; they go on to
// the box's parents, where the main window opens the file in an edition that
// opens files, and nothing takes them otherwise. Dragged text is not touched and
// still goes into the box. Qt's dialogs keep their own handling.
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;

namespace glossmill {

// The local files that the drag carries, in its order; empty when it carries none.
QStringList localFiles(const QMimeData* data);

class FileDragFilter final : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application; it is removed when its parent goes.
    explicit FileDragFilter(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace glossmill
