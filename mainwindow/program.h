// The program around the main window: the application object, the state kept
// for the whole run, and every way the desktop can end the program routed to the
// main window's way out. Each edition's main() is one call of runProgram.
#pragma once

#include "mainwindow/window_services.h"

#include <QString>

#include <memory>
#include <optional>

namespace glossmill {

struct Edition;

// fileDialog is null for an edition without Open and Save As. documentToOpen,
// when given, is opened as File > Open would open it, once the window is shown.
int runProgram(int argc, char** argv, const Edition& edition,
    std::unique_ptr<FileDialog> fileDialog = nullptr,
    const std::optional<QString>& documentToOpen = std::nullopt);

} // namespace glossmill
