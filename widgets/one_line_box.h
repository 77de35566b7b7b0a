// A one-line text box never holds a line break. A paste or a drop of several
// lines, or a text that the program sets, is put on one line: each run of line
// breaks inside the text becomes one blank, and line breaks at its start or end
// go. Otherwise a value with a break would reach the preferences file, which
// holds one line, and read back cut short.
#pragma once

#include <QValidator>

class QLineEdit;

namespace glossmill {

// Puts text on one line as above; cursor keeps its place in the text.
void joinLines(QString& text, int& cursor);

// The validator of a one-line box that has no other rule.
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The validator of a one-line box with a maximum length as the user meets it:
// typing, pasting and dropping cannot make the text longer than the limit, and a
// paste is cut to what fits. A longer text that the program sets stays whole,
// which QLineEdit::setMaxLength would cut. setText() clears the box's modified
// flag before the text is validated, so an unmodified box means the program (or
// an undo back to what the program set) is speaking, and a modified one means
// the user is. The lines are joined first, so only what the box can hold counts.
class TypedLengthLimit final : public QValidator {
public:
    TypedLengthLimit(QLineEdit& box, int limit);
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit& m_box;
    int m_limit;
    QString m_lastText;
};

} // namespace glossmill
