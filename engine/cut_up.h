// The two cut-up modes. Each works only through an EditBuffer and a
// ScratchClipboard, takes every position from CutUpState::drawBelowLength and
// counts its passes in state.passIndex, from 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace glossmill {

class EditBuffer;
class ScratchClipboard;
class CutUpState;

inline constexpr std::u32string_view kEmptyDocumentMessage
    = U"You Must open or cut and paste a text here first";
inline constexpr std::u32string_view kShortDocumentMessage = U"Please add more text";
inline constexpr std::int32_t kMinimumCutUpLength = 23;
// The most passes a cut-up makes. passIndex is 16 bits wide: the pass run at
// 32767 could not be counted, so a larger count runs as 32766 does and makes
// passes 0 to 32766.
inline constexpr std::int32_t kMostCutUpPasses = 32767;

// Told after each pass: the passes done so far and all that the cut-up makes, so
// that a window can show how far a long one has come. It returns whether the
// cut-up goes on: false ends it after this pass.
using PassObserver = std::function<bool(std::int32_t done, std::int32_t total)>;

// The message that a cut-up puts in place of a text of this length, or an empty
// view when the text is long enough to be cut up.
std::u32string_view cutUpRefusal(std::int32_t length);

// Mash mode: count + 1 passes (none when count < 0), each moving three chunks
// of characters; ratio sets the chunk lengths.
void mashCutUp(EditBuffer& buffer, ScratchClipboard& clipboard, std::int16_t count,
    std::int16_t ratio, CutUpState& state, const PassObserver& afterPass = {});

// Whole-word mode: count + 1 passes, each moving one space-led word to the start
// of the text and one to its end.
void wholeWordCutUp(EditBuffer& buffer, ScratchClipboard& clipboard, std::int16_t count,
    CutUpState& state, const PassObserver& afterPass = {});

} // namespace glossmill
