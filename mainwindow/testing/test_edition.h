// Test support: an edition made for the window's own tests, with every command
// (Open, Save, Save As, New, Exit, both scissors and the settings), a frame round
// the tool row, the controls' usual names and a caption and intro text of its own.
#pragma once

#include "mainwindow/edition.h"

namespace glossmill::testing {

const Edition& testEdition();

} // namespace glossmill::testing
