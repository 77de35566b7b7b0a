#include "engine/cut_up.h"

#include "engine/edit_buffer.h"
#include "engine/random_picks.h"
#include "engine/word_moves.h"

#include <algorithm>

namespace glossmill {

namespace {

// A count of 32767 runs as 32766 does, and passIndex ends at 32767.
constexpr auto kLastPassIndex = static_cast<std::int16_t>(kMostCutUpPasses - 1);

// Shows a refusal in place of the text; false when the text may be cut up.
bool refuseUnfitText(EditBuffer& buffer)
{
    const std::u32string_view refusal = cutUpRefusal(buffer.length());
    if (refusal.empty())
        return false;
    buffer.setText(refusal);
    return true;
}

std::int32_t bigPick(const CutUpState& state)
{
    return static_cast<std::int32_t>(state.picks.bigPick);
}

std::int32_t smallPick(const CutUpState& state)
{
    return static_cast<std::int32_t>(state.picks.smallPick);
}

void cutSelection(EditBuffer& buffer, ScratchClipboard& clipboard)
{
    clipboard.setText(buffer.selectedText());
    buffer.replaceSelection(U"");
}

void pasteAt(EditBuffer& buffer, ScratchClipboard& clipboard, std::int32_t position)
{
    buffer.setSelectionStart(position);
    buffer.replaceSelection(clipboard.getText());
    clipboard.clear();
}

void mashPass(
    EditBuffer& buffer, ScratchClipboard& clipboard, std::int32_t ratio, CutUpState& state)
{
    clipboard.clear();

    // First chunk: bigPick / ratio characters from bigPick before the end, pasted
    // bigPick into the shortened text.
    state.drawBelowLength(buffer);
    buffer.setSelectionStart(buffer.length() - bigPick(state));
    buffer.setSelectionLength(bigPick(state) / ratio);
    cutSelection(buffer, clipboard);
    state.drawBelowLength(buffer);
    pasteAt(buffer, clipboard, bigPick(state));

    // Second chunk: ratio characters from smallPick, pasted bigPick before the end.
    state.drawBelowLength(buffer);
    buffer.setSelectionStart(smallPick(state));
    buffer.setSelectionLength(ratio);
    cutSelection(buffer, clipboard);
    state.drawBelowLength(buffer);
    pasteAt(buffer, clipboard, buffer.length() - bigPick(state));

    // Third chunk: ratio characters from smallPick, pasted at the very start.
    state.drawBelowLength(buffer);
    buffer.setSelectionStart(smallPick(state));
    buffer.setSelectionLength(ratio);
    cutSelection(buffer, clipboard);
    pasteAt(buffer, clipboard, 0);
}

} // namespace

std::u32string_view cutUpRefusal(std::int32_t length)
{
    if (length == 0)
        return kEmptyDocumentMessage;
    if (length < kMinimumCutUpLength)
        return kShortDocumentMessage;
    return {};
}

void mashCutUp(EditBuffer& buffer, ScratchClipboard& clipboard, std::int16_t count,
    std::int16_t ratio, CutUpState& state, const PassObserver& afterPass)
{
    state.passIndex = 0;
    if (refuseUnfitText(buffer))
        return;
    // A ratio below 1 would divide by zero or select negative lengths; it runs
    // as 1 does. The caller's setting is left as it is.
    const std::int32_t usedRatio = std::max<std::int32_t>(ratio, 1);
    const std::int16_t lastPass = std::min(count, kLastPassIndex);
    while (state.passIndex <= lastPass) {
        mashPass(buffer, clipboard, usedRatio, state);
        ++state.passIndex;
        if (afterPass && !afterPass(state.passIndex, lastPass + 1))
            return;
    }
}

void wholeWordCutUp(EditBuffer& buffer, ScratchClipboard& clipboard, std::int16_t count,
    CutUpState& state, const PassObserver& afterPass)
{
    state.passIndex = 0;
    if (refuseUnfitText(buffer))
        return;
    const std::int16_t lastPass = std::min(count, kLastPassIndex);
    while (state.passIndex <= lastPass) {
        moveWord(buffer, clipboard, WordDestination::Start, state);
        moveWord(buffer, clipboard, WordDestination::End, state);
        ++state.passIndex;
        if (afterPass && !afterPass(state.passIndex, lastPass + 1))
            return;
    }
}

// Leaves the buffer exactly as stepping a one-character selection forward would,
// but jumps to the next space instead of visiting every character on the way.
std::int32_t scanToSpace(EditBuffer& buffer)
{
    const std::int32_t start = buffer.selectionStart();
    if (start == buffer.length()
        || (buffer.selectionLength() == 1 && buffer.selectedText() == U" "))
        return start;
    const std::int32_t space = buffer.indexOf(U' ', start + 1);
    buffer.setSelectionStart(space);
    if (space < buffer.length())
        buffer.setSelectionLength(1);
    return space;
}

void moveWord(
    EditBuffer& buffer, ScratchClipboard& clipboard, WordDestination destination, CutUpState& state)
{
    clipboard.clear();
    state.drawBelowLength(buffer);
    buffer.setSelectionStart(bigPick(state));
    const std::int32_t wordStart = scanToSpace(buffer);
    // Past the space, so the second scan finds the next one; at the end of the
    // text the caret stays at the end and that scan stops at once.
    buffer.setSelectionStart(wordStart + 1);
    const std::int32_t wordEnd = scanToSpace(buffer);
    buffer.setSelectionStart(wordStart);
    buffer.setSelectionLength(wordEnd - wordStart);
    cutSelection(buffer, clipboard);
    const std::int32_t target = destination == WordDestination::Start ? 0 : buffer.length();
    pasteAt(buffer, clipboard, target);
}

} // namespace glossmill
