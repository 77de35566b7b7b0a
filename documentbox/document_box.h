// The document text box: a plain-text editor that keeps the document's exact
// characters, and holds them as the text that cut-ups work on.
//
// Positions in the exact text count code points. Every line break (CR LF, a lone
// CR, a lone LF, ...) shows as a paragraph break and keeps its kind, one position
// of the widget for the code points of its kind; a very long line shows as
// several paragraphs joined by soft breaks, which stand for none. Line breaks
// that the user types or pastes are CR LF; copy and cut take the selection's
// exact characters; a paste or a drop keeps every character of its text. While a
// cut-up runs on the exact text (box_edit_buffer.h) the box shows the text as it
// was and takes no other change.
#pragma once

#include "engine/memory_edit_buffer.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glossmill {

class ChangedEnds;
class ParagraphIndex;
enum class BreakKind : std::uint8_t;

struct ExactSelection {
    std::int32_t start = 0;
    std::int32_t length = 0;

    bool operator==(const ExactSelection&) const = default;
};

class DocumentBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DocumentBox(QWidget* parent = nullptr);
    ~DocumentBox() override;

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
    friend struct BoxInvariants;

    struct Change;
    struct ShownParagraphs;
    struct Touched;

    // While a cut-up works on the exact text, the widget still shows the text as
    // it was (box_edit_buffer.h): the box then takes no change. The user's input
    // to it is dropped, and a change that the program asks for is refused (a
    // fault of the caller, which should have waited: it asserts in debug builds).
    void fenceForCutUp(bool up);
    bool takesChanges() const;
    // The user's input while fenced: ignored, and true.
    bool dropsWhileFenced(QEvent& event) const;

    // Every change of the exact text reaches the paragraph table and the widget
    // here (document_box.cpp tells how).
    void takeChange(Change change);
    ShownParagraphs showInWidget(const Change& change);
    void fitTouched(bool joinPreviousStep);
    void splitLongParagraph(QTextCursor& cursor, std::int32_t paragraph);
    void checkInvariants() const;

    // The exact text has been changed as changes says; shows it and the selection.
    void showCutUp(ChangedEnds changes, ExactSelection selection);
    void widenAtBreaks(ChangedEnds& changes) const;
    void replaceWhole(MemoryEditBuffer&& text);
    void insertWithWindowsBreaks(std::u32string_view text);
    // Replaces the selection by text whose line breaks are all CR LF already.
    void insertExact(MemoryEditBuffer&& exact);
    // Replaces the widget's [from, to) by exact text in one undoable edit (the
    // exact text takes text's blocks) and puts the caret after it.
    void replaceRange(int from, int to, MemoryEditBuffer&& text);
    // Backspace or Delete with nothing selected that takes out a line break: the
    // box does that itself, as one edit block.
    bool removeBreakByKey(const QKeyEvent& event);
    // One step of the undo history, through a whole cut-up and through the
    // state in between that an edit's paragraph split leaves.
    enum class Step { Back, Forward };
    void takeHistoryStep(Step step);
    void onContentsChange(int position, int removed, int added);
    void onContentsChanged();
    // The kind of the break in front of a change, which the widget's format for
    // the paragraph after it may not say any more.
    BreakKind breakInFrontOfChange(const QTextBlock& block) const;

    std::int32_t exactPosition(int boxPosition) const;
    int boxPosition(std::int32_t exactPosition) const;
    std::int32_t exactStartOf(const QTextBlock& block) const;
    std::int32_t exactOffset(const QTextBlock& block, int boxOffset) const;
    std::int32_t exactOffsetBefore(
        std::int32_t paragraph, std::int32_t exactStart, int boxOffset) const;
    int boxOffset(const QTextBlock& block, std::int32_t exactOffset) const;
    int boxLength() const;
    char32_t exactAt(std::int32_t position) const;

    // The selection that a drag within the box moves, and the kind of the break
    // in front of its first paragraph when it starts at one's first position.
    struct MovedSelection {
        int start;
        BreakKind breakBefore;
    };

    MemoryEditBuffer m_exact; // the one record of the text's characters
    std::unique_ptr<ParagraphIndex> m_paragraphs; // what the widget shows of it
    std::vector<Touched> m_touched; // paragraphs that fitTouched() is to look at
    std::optional<MovedSelection> m_moved;
    bool m_ownEdit = false; // the box writes the widget; its change signals are no news
    bool m_insideCutUp = false; // an undo or redo has entered a cut-up's steps
    bool m_freshEdit = false; // the change signalled next is a new step, not undo or redo
    bool m_undoing = false; // undoStep() or redoStep() runs
    bool m_overlong = false; // an undo or redo came to a paragraph that is too long
    bool m_dropping = false;
    bool m_fenced = false; // a cut-up runs on the exact text
};

} // namespace glossmill
