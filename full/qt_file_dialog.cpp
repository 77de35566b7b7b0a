#include "full/qt_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace glossmill {
namespace {

// "Text Files(*.txt)|*.txt|All Files(*.*)|*.*" as the dialog's name filters.
// "*.*" means every file here, names without a dot included.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(u';', u' ');
        filters << parts.at(i) + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

} // namespace

bool QtFileDialog::ShowOpen()
{
    return show(false);
}

bool QtFileDialog::ShowSave()
{
    return show(true);
}

bool QtFileDialog::show(bool forSaving)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open may name a file that does not exist yet; Save As replaces without asking.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = nameFilters(Filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().first();
    return true;
}

} // namespace glossmill
