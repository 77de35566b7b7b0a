// Open, Save and Save As: moving the document between the text box and a file.
//
// A document file holds the text between two double quotes, then CR LF. Opening
// reads a file back whole and unchanged, so the quotes of a save come back into
// the text. currentPath names the file that Save writes to; only these three
// commands change it. A failure reaches the user as a warning box naming the
// operation; only a cancelled dialog passes in silence.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <string>

namespace glossmill {

class DocumentBox;
class FileDialog;
class MessageBox;

inline constexpr char kDocumentFilter[] = "Text Files(*.txt)|*.txt|All Files(*.*)|*.*";
inline const QString kDefaultDocumentName = QStringLiteral("file 1.txt ");
// Far beyond any novel; a larger file is refused rather than half-loaded.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t {32} << 20;

std::string documentBytes(std::u32string_view text);

class DocumentFiles {
public:
    // dialog may be null in an edition without Open and Save As.
    DocumentFiles(DocumentBox& txtInput, FileDialog* dialog, MessageBox& messages,
        std::function<void(const QString& savedName)> savedAs);

    void openFile();
    void savefile();
    void quickSave();

    const QString& currentPath() const { return m_currentPath; }

private:
    enum class Operation { Open, Save };
    // The warning for a failed open or save; the name is the one the user chose.
    void report(Operation operation, int code, const QString& name);

    DocumentBox& m_txtInput;
    FileDialog* m_dialog;
    MessageBox& m_messages;
    std::function<void(const QString&)> m_savedAs;
    QString m_currentPath;
};

} // namespace glossmill
