// The program around the main window: the application object, the shared state,
// and every way the desktop can end the program routed to ExitPref.
#pragma once

#include "full/window_services.h"

#include <memory>

namespace glossmill {

struct Edition;

int runProgram(int argc, char** argv, const Edition& edition,
    std::unique_ptr<FileDialog> fileDialog = nullptr);

} // namespace glossmill
