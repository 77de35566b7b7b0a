// The document text box: a plain-text editor that keeps the document's exact
// characters, and holds them as the text that cut-ups work on.
//
// The text widget turns every line break into one paragraph break and would lose
// the difference between CR LF, a lone CR and a lone LF (a cut between the CR and
// the LF of a pair leaves both). So each paragraph keeps, in its block format,
// the kind of the break in front of it (break_kind.h); undo and redo restore the
// formats with the text. Very long lines are shown as several paragraphs joined
// by soft breaks, which stand for no character.
//
// The box owns the exact text, as the engine's block buffer, and a table of its
// paragraphs (paragraph_index.h); both always match the widget. The user's edits
// and undo and redo reach them through the document's contentsChange signal and
// are read back from the changed range only; the box's own edits (loading,
// pasting, showing a cut-up) update them directly. A cut-up runs on the exact
// text itself (box_edit_buffer.h); the box then replaces only the two changed
// ranges at the ends of the widget's text, each in an edit block of its own, and
// undoes and redoes the two as one step.
//
// When an edit of the widget's own (a key, input method text, Cut, a drop)
// removes text from a paragraph's first position across a break, the widget
// keeps the format, and so the break, of the paragraph where the removal ended.
// The edit did not touch the break in front of where it began, though: the box
// keeps that break's kind, sets the widget's format to match in the edit's own
// undo step, and takes out a lone break under Backspace or Delete itself.
//
// Positions in the exact text count code points; a break counts as its own
// length (two for CR LF, none for a soft break) while it is one position in the
// widget. Line breaks that the user types or pastes are CR LF. Copy and cut put
// the selection's exact characters on the clipboard, each break as its own kind;
// a paste or a drop takes every character of the text, a byte-order mark at its
// start included.
#pragma once

#include "documentbox/paragraph_index.h"
#include "engine/memory_edit_buffer.h"
#include "textfiles/text_codec.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glossmill {

class ChangedEnds;

struct ExactSelection {
    std::int32_t start = 0;
    std::int32_t length = 0;

    bool operator==(const ExactSelection&) const = default;
};

class DocumentBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DocumentBox(QWidget* parent = nullptr);

    std::u32string exactText() const { return m_exact.text(); }
    // The exact text in consecutive pieces, without a copy; valid until the
    // next change. For writing a long text out.
    std::vector<std::u32string_view> exactPieces() const { return m_exact.pieces(); }
    // Replaces the whole text in one undoable edit and puts the caret at 0.
    void setExactText(std::u32string_view text);
    // Replaces the whole text and starts a fresh undo history, as opening a file
    // does; the document then counts as unmodified.
    void loadExactText(std::u32string_view text);
    // The same for a text made ready elsewhere (read from a file), whose blocks
    // become the box's own without a copy.
    void loadExactText(MemoryEditBuffer&& text);

    ExactSelection exactSelection() const;
    void setExactSelection(ExactSelection selection);
    std::u32string exactSelectedText() const;

    // Take back or redo one step, a whole cut-up being one (Ctrl+Z, Ctrl+Y,
    // Ctrl+Shift+Z and the context menu come here).
    void undoStep();
    void redoStep();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class BoxEditBuffer;

    // While a cut-up works on the exact text, the widget still shows the text as
    // it was (box_edit_buffer.h): the box then takes no change. The user's input
    // to it is dropped, and a change that the program asks for is refused (a
    // fault of the caller, which should have waited: it asserts in debug builds).
    void fenceForCutUp(bool up);
    bool takesChanges() const;

    // The exact text has been changed as changes says; shows it and the selection.
    void showCutUp(ChangedEnds changes, ExactSelection selection);
    void widenAtBreaks(ChangedEnds& changes) const;
    void replaceWhole(MemoryEditBuffer&& text);
    void insertWithWindowsBreaks(std::u32string_view text);
    // Replaces the selection by text whose line breaks are all CR LF already.
    void insertExact(MemoryEditBuffer&& exact);
    // Replaces the widget's [from, to) by exact text in one undoable edit, with
    // the exact text (which takes text's blocks) and the paragraphs, and puts
    // the caret after it.
    void replaceRange(int from, int to, MemoryEditBuffer&& text);
    // Replaces the widget's [from, to) by text and the paragraphs' entries with
    // it; the caller keeps m_exact in step.
    void replaceBoxRange(QTextCursor& cursor, int from, int to, TextPieces text);
    // Backspace or Delete with nothing selected that takes out a line break: the
    // box does that itself, as one edit block.
    bool removeBreakByKey(const QKeyEvent& event);
    void onContentsChange(int position, int removed, int added);
    // The kind of the break in front of a change, which the widget's format for
    // the paragraph after it may not say any more.
    BreakKind breakInFrontOfChange(const QTextBlock& block);
    // Sets the formats that onContentsChange found wrong, joined to the edit.
    void setFoundBreaks();

    std::int32_t exactPosition(int boxPosition) const;
    int boxPosition(std::int32_t exactPosition) const;
    std::int32_t exactStartOf(const QTextBlock& block) const;
    std::int32_t exactOffset(const QTextBlock& block, int boxOffset) const;
    std::int32_t exactOffsetBefore(
        std::int32_t paragraph, std::int32_t exactStart, int boxOffset) const;
    int boxOffset(const QTextBlock& block, std::int32_t exactOffset) const;
    int boxLength() const;
    char32_t exactAt(std::int32_t position) const;

    // A paragraph whose format is to name another break.
    struct FoundBreak {
        std::int32_t paragraph;
        BreakKind kind;
    };
    // The selection that a drag within the box moves, and the kind of the break
    // in front of its first paragraph when it starts at one's first position.
    struct MovedSelection {
        int start;
        BreakKind breakBefore;
    };

    MemoryEditBuffer m_exact;
    ParagraphIndex m_paragraphs;
    std::vector<FoundBreak> m_foundBreaks;
    std::optional<MovedSelection> m_moved;
    bool m_ownEdit = false; // the exact text and the paragraphs are updated directly
    bool m_insideCutUp = false; // an undo or redo has entered a cut-up's steps
    bool m_freshEdit = false; // the change signalled next is a new step, not undo or redo
    bool m_dropping = false;
    bool m_fenced = false; // a cut-up runs on the exact text
};

} // namespace glossmill
