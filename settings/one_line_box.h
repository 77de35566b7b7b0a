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

} // namespace glossmill
