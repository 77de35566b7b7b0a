#include "mainwindow/document_files.h"

#include "documentbox/document_box.h"
#include "engine/memory_edit_buffer.h"
#include "textfiles/document_format.h"
#include "textfiles/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <optional>

#include <dirent.h>
#include <sys/stat.h>

namespace glossmill {
namespace {

const QString kOpenTitle = QStringLiteral("Error Opening File");
const QString kSaveTitle = QStringLiteral("Error Saving File");

std::string toStdString(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The entry of folder that shows as component. Qt shows each byte of a file
// name that is not valid UTF-8 as U+FFFD, which encodes to other bytes, so such
// a name is matched against what the folder holds. nullopt when several
// entries show alike.
std::optional<std::string> entryShownAs(const std::string& folder, const QString& component)
{
    const std::string encoded = toStdString(QFile::encodeName(component));
    if (!component.contains(QChar::ReplacementCharacter))
        return encoded;
    const std::string prefix = folder.empty() || folder.ends_with('/') ? folder : folder + '/';
    struct stat status { };
    if (::lstat((prefix + encoded).c_str(), &status) == 0)
        return encoded;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return encoded;
    std::optional<std::string> match;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) == component) {
            match = entry->d_name;
            ++matches;
        }
    }
    ::closedir(dir);
    if (matches > 1)
        return std::nullopt;
    return matches == 1 ? *match : encoded;
}

// The bytes that the system knows the chosen name by; nullopt when the name
// shows several files alike.
std::optional<std::string> localName(const QString& name)
{
    if (!name.contains(QChar::ReplacementCharacter))
        return toStdString(QFile::encodeName(name));
    std::string resolved;
    const QStringList components = name.split(u'/');
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0)
            resolved += '/';
        const std::string folder = i == 0 ? std::string() : resolved;
        const std::optional<std::string> entry = entryShownAs(folder, components[i]);
        if (!entry)
            return std::nullopt;
        resolved += *entry;
    }
    return resolved;
}

FileResult ambiguousName()
{
    return FileResult::failure(file_error::kBadFileName,
        "More than one file in the folder has a name that shows as this one");
}

// The text goes straight into the buffer's blocks as it is decoded.
FileResult readDocumentNamed(const QString& name, MemoryEditBuffer& text)
{
    const std::optional<std::string> local = localName(name);
    if (!local)
        return ambiguousName();
    return readDocument(*local, [&text](std::u32string_view piece) { text.append(piece); });
}

FileResult writeDocumentNamed(const QString& name, TextPieces text)
{
    const std::optional<std::string> local = localName(name);
    return local ? writeDocument(*local, text) : ambiguousName();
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

// A line for the warning's detail where a save written in place failed after
// the file had begun to change; nothing where the file is as it was.
QString whatBecameOf(OldFile oldFile)
{
    switch (oldFile) {
    case OldFile::Kept:
        break;
    case OldFile::Restored:
        return QStringLiteral("\nThe file was put back as it was before the save.");
    case OldFile::MayBeDamaged:
        return QStringLiteral("\nThe file may be damaged: save the text somewhere else.");
    }
    return {};
}

// Open failed because no file has that name: the next Save may create it.
bool namesNoFile(int code)
{
    return code == file_error::kPathNotFound || code == file_error::kBadFileName;
}

} // namespace

std::vector<FileFilter> documentFilters()
{
    // The quick-save name ends in a blank; it is listed with the text files.
    return {{QStringLiteral("Text Files(*.txt)"), QStringLiteral("*.txt;*.txt ")},
        {QStringLiteral("All Files(*.*)"), QStringLiteral("*.*")}};
}

DocumentFiles::DocumentFiles(DocumentBox& box, FileDialog* dialog, MessageBox& messages,
    std::function<void(const QString&)> savedAs, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_dialog(dialog)
    , m_messages(messages)
    , m_savedAs(std::move(savedAs))
{
    setObjectName(QStringLiteral("documentFiles"));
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
    openChosen(*chosen);
}

void DocumentFiles::openChosen(const QString& name)
{
    m_proposedName = name;
    const FileResult result = loadNamed(name);
    // A name that names no file yet becomes the current one, so that Save
    // creates it. A file that is there but could not be opened keeps the
    // previous one: Save must not overwrite what the user could not see.
    if (result.ok() || namesNoFile(result.fileErrorCode()))
        m_currentPath = name;
}

void DocumentFiles::openAsUntitled(const QString& name)
{
    loadNamed(name);
}

FileResult DocumentFiles::loadNamed(const QString& name)
{
    MemoryEditBuffer text;
    FileResult result = readDocumentNamed(name, text);
    if (result.ok())
        m_box.loadExactText(std::move(text));
    else
        report(Operation::Open, result, name);
    return result;
}

void DocumentFiles::saveAs()
{
    if (!m_dialog)
        return;
    const std::optional<QString> chosen = m_dialog->chooseSave(documentFilters(), m_proposedName);
    if (!chosen)
        return;
    m_proposedName = *chosen;

    const FileResult result = writeNamed(*chosen);
    if (result.ok() || !failedBeforeWriting(result.fileErrorCode()))
        m_currentPath = *chosen;
    if (result.ok())
        m_savedAs(*chosen);
}

void DocumentFiles::save()
{
    if (m_currentPath.isEmpty())
        m_currentPath = QString::fromUtf8(
            kDefaultDocumentName.data(), static_cast<qsizetype>(kDefaultDocumentName.size()));
    writeNamed(m_currentPath);
}

// Save reports a failure as Save As does: a save that fails in silence loses work.
FileResult DocumentFiles::writeNamed(const QString& name)
{
    FileResult result = writeDocumentNamed(name, m_box.exactPieces());
    if (result.ok())
        m_box.document()->setModified(false);
    else
        report(Operation::Save, result, name);
    return result;
}

void DocumentFiles::report(Operation operation, const FileResult& result, const QString& name)
{
    const bool saving = operation == Operation::Save;
    const int code = result.fileErrorCode();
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
    const QString detail = QString::fromStdString(result.reason()) + QStringLiteral(": ")
        + QFileInfo(name).absoluteFilePath() + whatBecameOf(result.oldFile());
    m_messages.showWarning(saving ? kSaveTitle : kOpenTitle, text, detail);
}

} // namespace glossmill
