// The desktop's file dialog behind the FileDialog interface. Only the full
// edition has one.
#pragma once

#include "mainwindow/window_services.h"

#include <QStringList>

namespace glossmill {

// The filters as QFileDialog::setNameFilters takes them.
QStringList qtNameFilters(const std::vector<FileFilter>& filters);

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
