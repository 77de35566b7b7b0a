// The desktop's file dialog behind the FileDialog interface. Only the full
// edition has one.
#pragma once

#include "mainwindow/window_services.h"

#include <QStringList>

namespace glossmill {

// The filters as QFileDialog::setNameFilters takes them.
QStringList qtNameFilters(const std::vector<FileFilter>& filters);

// Qt's own dialog, opened wide enough for its Size, Type and Date columns and
// showing the files whose names are not UTF-8 (full/non_utf8_names.h). Its size,
// its layout (Qt's dialog state) and the last folder it showed are kept from one
// use to the next and between runs, in the user's configuration folder
// (QSettings with the application's organisation and name, under
// $XDG_CONFIG_HOME), never in the working directory. Open and Save As share
// them; the file name box is the caller's (see FileDialog).
class QtFileDialog final : public FileDialog {
public:
    std::optional<QString> chooseOpen(const std::vector<FileFilter>& filters) override;
    std::optional<QString> chooseSave(
        const std::vector<FileFilter>& filters, const QString& proposedName) override;

private:
    static std::optional<QString> show(
        bool forSaving, const std::vector<FileFilter>& filters, const QString& proposedName);
};

} // namespace glossmill
