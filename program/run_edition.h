// What runs an edition: runEdition reads the command line first, with no Qt
// and no display (--help, --version, the text filter and the list of recovery
// copies end there), then makes the application and the main window, routes
// every way the desktop can end the program to the window's way out, and runs
// until then. Each edition's main() is one call of it.
#pragma once

#include "mainwindow/window_services.h"

#include <memory>

namespace glossmill {

struct Edition;

// Everything the command line says of the program (its name, version, whether
// it takes a file) is read from the edition. An edition that offers Open needs
// a file dialog; one that does not is given none. From the start, a write past
// the file-size limit fails as any other write does instead of ending the process.
int runEdition(int argc, char** argv, const Edition& edition,
    std::unique_ptr<FileDialog> fileDialog = nullptr);

} // namespace glossmill
