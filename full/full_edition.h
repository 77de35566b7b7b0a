// The full edition, glossmill: the tool row in the "Cut Up Control" frame, and
// Open, Save and Save As with a file dialog.
#pragma once

#include "mainwindow/edition.h"

namespace glossmill {

const Edition& fullEdition();

} // namespace glossmill
