// The desktop's file dialog behind the FileDialog interface. Only the full
// edition has one.
#pragma once

#include "full/window_services.h"

namespace glossmill {

class QtFileDialog final : public FileDialog {
public:
    bool ShowOpen() override;
    bool ShowSave() override;

private:
    bool show(bool forSaving);
};

} // namespace glossmill
