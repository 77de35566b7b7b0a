// full/: the glossmill program, the full edition: its edition description, its
// file dialog and main(). May use mainwindow/ and everything below it.
//
// The full edition: the tool row in the "Cut Up Control" frame, and Open, Save
// and Save As with a file dialog.
#pragma once

#include "mainwindow/edition.h"

namespace glossmill {

const Edition& fullEdition();

} // namespace glossmill
