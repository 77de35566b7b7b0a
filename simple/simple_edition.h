// The simple edition, glossmill-simple: the tool row straight on the window, no
// file dialog, and a Save that always writes "file 1.txt " in the working folder.
#pragma once

#include "mainwindow/edition.h"

namespace glossmill {

const Edition& simpleEdition();

} // namespace glossmill
