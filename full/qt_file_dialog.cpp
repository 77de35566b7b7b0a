#include "full/qt_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace glossmill {
namespace {

// "Text Files(*.txt)" showing "*.txt" becomes "Text Files(*.txt) (*.txt)".
// "*.*" means every file here, names without a dot included.
QStringList nameFilters(const std::vector<FileFilter>& filters)
{
    QStringList names;
    for (const FileFilter& filter : filters) {
        QString pattern = filter.pattern;
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(u';', u' ');
        names << filter.label + QStringLiteral(" (") + pattern + u')';
    }
    return names;
}

} // namespace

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
    const QStringList names = nameFilters(filters);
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
