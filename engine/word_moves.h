// The steps of the whole-word mode, private to the engine and its tests.
#pragma once

#include <cstdint>

namespace glossmill {

class EditBuffer;
class ScratchClipboard;
class CutUpState;

enum class WordDestination { Start, End };

// Steps a one-character selection forward until it selects a space or the caret
// reaches the end; returns where it stopped.
std::int32_t scanToSpace(EditBuffer& buffer);
// Moves the space-led word after a freshly drawn big pick to the destination.
void moveWord(EditBuffer& buffer, ScratchClipboard& clipboard, WordDestination destination,
    CutUpState& state);

} // namespace glossmill
