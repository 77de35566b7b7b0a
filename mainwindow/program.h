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

// A file to open as File > Open would open it, once the window is shown.
struct DocumentToOpen {
    QString name;
    // A recovery copy opens as a text that has no file of its own yet.
    bool recoveryCopy = false;
};

// fileDialog is null for an edition without Open and Save As. Unless
// GLOSSMILL_RECOVERY turns them off, the window keeps its recovery copies in
// the folder that the environment names (textfiles/recovery_copies.h).
int runProgram(int argc, char** argv, const Edition& edition,
    std::unique_ptr<FileDialog> fileDialog = nullptr,
    const std::optional<DocumentToOpen>& documentToOpen = std::nullopt);

} // namespace glossmill
