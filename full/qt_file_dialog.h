// The desktop's file dialog behind the FileDialog interface. Only the full
// edition has one.
#pragma once

#include "mainwindow/window_services.h"

namespace glossmill {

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
