#include "mainwindow/document_files.h"

#include "mainwindow/document_box.h"
#include "textfiles/document_format.h"
#include "textfiles/text_file.h"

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

std::vector<FileFilter> documentFilters()
{
    return {{QStringLiteral("Text Files(*.txt)"), QStringLiteral("*.txt")},
        {QStringLiteral("All Files(*.*)"), QStringLiteral("*.*")}};
}

DocumentFiles::DocumentFiles(DocumentBox& box, FileDialog* dialog, MessageBox& messages,
    std::function<void(const QString&)> savedAs)
    : m_box(box)
    , m_dialog(dialog)
    , m_messages(messages)
    , m_savedAs(std::move(savedAs))
{
}

void DocumentFiles::open()
{
    if (!m_dialog)
        return;
    m_proposedName.clear();
    const std::optional<QString> chosen = m_dialog->chooseOpen(documentFilters());
    if (!chosen) {
        m_currentPath.clear();
        return;
    }
    m_proposedName = *chosen;
    // Set before reading, so that a Save after a failed open creates that file.
    m_currentPath = *chosen;

    std::string bytes;
    const FileResult result = readWholeFile(localName(m_currentPath), bytes, kMaxDocumentBytes);
    if (!result.ok()) {
        report(Operation::Open, result.fileErrorCode(), m_currentPath);
        return;
    }
    m_box.loadExactText(documentText(bytes));
}

void DocumentFiles::saveAs()
{
    if (!m_dialog)
        return;
    const std::optional<QString> chosen = m_dialog->chooseSave(documentFilters(), m_proposedName);
    if (!chosen)
        return;
    m_proposedName = *chosen;

    const FileResult result = writeWholeFile(localName(*chosen), documentBytes(m_box.exactText()));
    if (result.ok() || !failedBeforeWriting(result.fileErrorCode()))
        m_currentPath = *chosen;
    if (!result.ok()) {
        report(Operation::Save, result.fileErrorCode(), *chosen);
        return;
    }
    m_savedAs(*chosen);
}

void DocumentFiles::save()
{
    if (m_currentPath.isEmpty())
        m_currentPath = QString::fromUtf8(
            kDefaultDocumentName.data(), static_cast<qsizetype>(kDefaultDocumentName.size()));
    const FileResult result
        = writeWholeFile(localName(m_currentPath), documentBytes(m_box.exactText()));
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
    case file_error::kBadFileName:
        text = saving ? QStringLiteral(" Bad File Name or Path ") : errorNumber(code);
        break;
    default:
        text = errorNumber(code);
    }
    m_messages.showWarning(saving ? kSaveTitle : kOpenTitle, text);
}

} // namespace glossmill
