// simple/: the glossmill-simple program, the simple edition: its edition
// description and main(). May use mainwindow/ and everything below it, never
// full/.
//
// The simple edition: the tool row straight on the window, no file dialog, and a
// Save that always writes "file 1.txt " in the working folder.
#pragma once

#include "mainwindow/edition.h"

namespace glossmill {

const Edition& simpleEdition();

} // namespace glossmill
