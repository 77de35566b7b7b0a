// Open, Save and Save As: moving the document between the document box and a
// file in the document format (textfiles/document_format.h).
//
// currentPath names the file that Save writes to; only these three commands
// change it. The name that the next Save As proposes is kept here too: the one
// last chosen in either dialog, empty after a cancelled Open. A failure reaches
// the user as a warning box naming the operation; a cancelled dialog and a
// refused access pass in silence.
#pragma once

#include "mainwindow/window_services.h"

#include <QString>

#include <functional>
#include <vector>

namespace glossmill {

class DocumentBox;

// The dialogs' choices: text files first, then every file.
std::vector<FileFilter> documentFilters();

class DocumentFiles {
public:
    // dialog may be null in an edition without Open and Save As.
    DocumentFiles(DocumentBox& box, FileDialog* dialog, MessageBox& messages,
        std::function<void(const QString& savedName)> savedAs);

    void open();
    // Open without the dialog, for a name the user gave another way (a dropped
    // file): what open() does once the dialog has returned that name.
    void openChosen(const QString& name);
    void saveAs();
    void save();

    const QString& currentPath() const { return m_currentPath; }

private:
    enum class Operation { Open, Save };
    // The warning for a failed open or save; the name is the one the user chose.
    void report(Operation operation, int code, const QString& name);

    DocumentBox& m_box;
    FileDialog* m_dialog;
    MessageBox& m_messages;
    std::function<void(const QString&)> m_savedAs;
    QString m_currentPath;
    QString m_proposedName;
};

} // namespace glossmill
