// Open, Save and Save As: the document between the document box and a file in
// the document format (textfiles/document_format.h). A failure reaches the user
// as a warning box naming the operation, with the reason and the full path; a
// cancelled dialog passes in silence.
#pragma once

#include "mainwindow/window_services.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace glossmill {

class DocumentBox;
class FileResult;

// The dialogs' choices: text files first (with the quick-save name, which ends in
// a blank), then every file. Patterns are separated by ';'.
std::vector<FileFilter> documentFilters();

// Named "documentFiles" among its parent's children.
class DocumentFiles final : public QObject {
    Q_OBJECT
public:
    // dialog may be null in an edition without Open and Save As. The box's text
    // counts as unmodified once it has been opened or saved.
    DocumentFiles(DocumentBox& box, FileDialog* dialog, MessageBox& messages,
        std::function<void(const QString& savedName)> savedAs, QObject* parent = nullptr);

    // Asks the dialog for a name, then opens that file as openChosen() does.
    void open();
    // Opens the named file as if the Open dialog had returned that name: for a
    // name given another way (the command line, a dropped file).
    void openChosen(const QString& name);
    // Opens the named file as openChosen() does, as a text that has no file of
    // its own yet: the names that Save and Save As use stay as they were.
    void openAsUntitled(const QString& name);
    void saveAs();
    void save();

    // The file that Save writes to; only Open, Save and Save As change it. An
    // Open that fails because the file is missing makes the name current, so
    // that Save creates it; one that refuses an existing file keeps the previous
    // name, so that Save never overwrites a file the user could not open.
    const QString& currentPath() const { return m_currentPath; }

private:
    enum class Operation { Open, Save };
    // Reads the named file into the box, or reports why it could not; the names
    // that Save and Save As use are left to the caller.
    FileResult loadNamed(const QString& name);
    // Writes the box's text to the named file and counts it as unmodified, or
    // reports why it could not; the names are left to the caller.
    FileResult writeNamed(const QString& name);
    // The warning for a failed open or save; the name is the one the user chose.
    // Where a save in place failed after the file had begun to change, a second
    // line says whether it was put back or may be damaged.
    void report(Operation operation, const FileResult& result, const QString& name);

    DocumentBox& m_box;
    FileDialog* m_dialog;
    MessageBox& m_messages;
    std::function<void(const QString&)> m_savedAs;
    QString m_currentPath;
    // What the next Save As proposes: the name last chosen in either dialog,
    // empty after a cancelled Open.
    QString m_proposedName;
};

} // namespace glossmill
