// The document text box: a plain-text editor that keeps the document's exact
// characters.
//
// The text widget turns every line break into one paragraph break and would lose
// the difference between CR LF, a lone CR and a lone LF (a cut between the CR and
// the LF of a pair leaves both). So each paragraph remembers, in its block format,
// which characters broke the line in front of it; exactText() walks the
// paragraphs and gives the document back unchanged. Undo and redo restore those
// formats with the text. Line breaks that the user types or pastes are CR LF.
//
// Positions in the exact text count code points; a break counts as its own
// length (two for CR LF) while it is one position in the widget.
#pragma once

#include <QPlainTextEdit>

#include <cstdint>
#include <string>

namespace glossmill {

struct ExactSelection {
    std::int32_t start = 0;
    std::int32_t length = 0;
};

class DocumentBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DocumentBox(QWidget* parent = nullptr);

    std::u32string exactText() const;
    // Replaces the whole text in one undoable edit and puts the caret at 0.
    void setExactText(std::u32string_view text);
    // Replaces the whole text in one undoable edit and selects the given range.
    void replaceExactText(std::u32string_view text, ExactSelection selection);

    ExactSelection exactSelection() const;
    void setExactSelection(ExactSelection selection);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void insertWithWindowsBreaks(const QString& text);
    std::int32_t exactPosition(int boxPosition) const;
    int boxPosition(std::int32_t exactPosition) const;
};

} // namespace glossmill
