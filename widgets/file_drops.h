// Files dragged onto the program's windows: FileDragFilter turns them away from
// the text boxes, which would type the file's address, so that they reach the
// box's parents; dragged text still goes into the box.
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
