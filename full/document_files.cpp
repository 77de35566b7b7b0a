/*
 * Carries out Open, Save As and Save between the document box and files on disk: the first two go
 * through the file dialog, and Save uses the remembered current path. File names reach the file
 * layer in the local 8-bit encoding, and text is written as UTF-8 in quotes followed by CR LF. A
 * failed read or write becomes a warning whose wording depends on the error code and on whether it
 * was an open or a save.
 */
#include "full/document_files.h"

#include "engine/text_codec.h"
#include "full/document_box.h"
#include "full/window_services.h"
#include "settings/text_file.h"

#include <QFile>

namespace glossmill {
namespace {

const QString kOpenTitle = QStringLiteral("Error Opening File");
const QString kSaveTitle = QStringLiteral("Error Saving File");

std::string localName(const QString& name)
{
    const QByteArray encoded = QFile::encodeName(name);
    return {encoded.constData(), static_cast<std::size_t>(encoded.size())};
}

QString errorNumber(int code)
{
    return QStringLiteral("Error Number ") + QString::number(code);
}

// Opening or creating the file failed, as opposed to writing into it.
bool failedBeforeWriting(int code)
{
    return code == file_error::kBadFileName || code == file_error::kPathNotFound
        || code == file_error::kAccessRefused;
}

} // namespace

// For example, the text abc becomes the seven bytes "abc" CR LF.
std::string documentBytes(std::u32string_view text)
{
    return '"' + toUtf8(text) + "\"\r\n";
}

DocumentFiles::DocumentFiles(DocumentBox& txtInput, FileDialog* dialog, MessageBox& messages,
    std::function<void(const QString&)> savedAs)
    : m_txtInput(txtInput)
    , m_dialog(dialog)
    , m_messages(messages)
    , m_savedAs(std::move(savedAs))
{
}

void DocumentFiles::openFile()
{
    if (!m_dialog)
        return;
    m_dialog->Filter = QString::fromLatin1(kDocumentFilter);
    m_dialog->FileName.clear();
    // Cancelling Open forgets the current path, so a later Save writes to the default name.
    if (!m_dialog->ShowOpen()) {
        m_currentPath.clear();
        return;
    }
    // Set before reading, so that a Save after a failed open creates that file.
    m_currentPath = m_dialog->FileName;

    std::string bytes;
    const FileResult result = readWholeFile(localName(m_currentPath), bytes, kMaxDocumentBytes);
    if (!result.ok()) {
        report(Operation::Open, result.fileErrorCode(), m_currentPath);
        return;
    }
    // Only a full read replaces the text; after a failed read the box keeps its contents.
    m_txtInput.setExactText(decodeFileText(bytes));
}

void DocumentFiles::savefile()
{
    if (!m_dialog)
        return;
    m_dialog->Filter = QString::fromLatin1(kDocumentFilter);
    if (!m_dialog->ShowSave())
        return;
    const QString chosen = m_dialog->FileName;

    const FileResult result
        = writeWholeFile(localName(chosen), documentBytes(m_txtInput.exactText()));
    if (result.ok() || !failedBeforeWriting(result.fileErrorCode()))
        m_currentPath = chosen;
    if (!result.ok()) {
        report(Operation::Save, result.fileErrorCode(), chosen);
        return;
    }
    m_savedAs(chosen);
}

void DocumentFiles::quickSave()
{
    // A Save with no path yet writes the default file, and later Saves keep writing there.
    if (m_currentPath.isEmpty())
        m_currentPath = kDefaultDocumentName;
    const FileResult result
        = writeWholeFile(localName(m_currentPath), documentBytes(m_txtInput.exactText()));
    // Shown like a failed Save As: a save that fails in silence loses work.
    if (!result.ok())
        report(Operation::Save, result.fileErrorCode(), m_currentPath);
}

void DocumentFiles::report(Operation operation, int code, const QString& name)
{
    const bool saving = operation == Operation::Save;
    QString text;
    switch (code) {
    case file_error::kPathNotFound:
        text = QStringLiteral(" Path or File does not exist ") + name;
        break;
    case file_error::kAlreadyOpen:
        text = QStringLiteral(" File already open ") + name;
        break;
    case file_error::kBadFileName:
        // A bad name gets its own wording only when saving; a failed open shows just the number.
        text = saving ? QStringLiteral(" Bad File Name or Path ") : errorNumber(code);
        break;
    default:
        text = errorNumber(code);
    }
    m_messages.showWarning(saving ? kSaveTitle : kOpenTitle, text);
}

} // namespace glossmill
