#include "full/qt_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace glossmill {
namespace {

// One pattern as Qt's dialog takes it. The dialog splits its patterns at
// blanks, so each trailing blank (the quick-save name "file 1.txt ") becomes a
// set that matches one character other than visible ASCII, as a blank is.
// "*.*" means every file here, names without a dot included.
QString qtPattern(QString pattern)
{
    if (pattern == QStringLiteral("*.*"))
        return QStringLiteral("*");
    qsizetype blanks = 0;
    while (pattern.endsWith(u' ')) {
        pattern.chop(1);
        ++blanks;
    }
    for (qsizetype i = 0; i < blanks; ++i)
        pattern += QStringLiteral("[!!-~]");
    return pattern;
}

} // namespace

// "Text Files(*.txt)" showing "*.txt;*.txt " becomes
// "Text Files(*.txt) (*.txt *.txt[!!-~])".
QStringList qtNameFilters(const std::vector<FileFilter>& filters)
{
    QStringList names;
    for (const FileFilter& filter : filters) {
        QStringList patterns;
        for (const QString& pattern : filter.pattern.split(u';', Qt::SkipEmptyParts))
            patterns << qtPattern(pattern);
        names << filter.label + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return names;
}

std::optional<QString> QtFileDialog::chooseOpen(const std::vector<FileFilter>& filters)
{
    return show(false, filters, QString());
}

std::optional<QString> QtFileDialog::chooseSave(
    const std::vector<FileFilter>& filters, const QString& proposedName)
{
    return show(true, filters, proposedName);
}

std::optional<QString> QtFileDialog::show(
    bool forSaving, const std::vector<FileFilter>& filters, const QString& proposedName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open may name a file that does not exist yet; Save As replaces without asking.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList names = qtNameFilters(filters);
    dialog.setNameFilters(names);
    if (!names.isEmpty())
        dialog.selectNameFilter(names.first());
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace glossmill
