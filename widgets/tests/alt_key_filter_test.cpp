// Key presses with Alt never type into a text box; AltGr still does.
#include "widgets/alt_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace glossmill {
namespace {

struct Press {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    const char* expected; // the box's text after "5" and this press
};

const Press kPresses[] = {
    {"letter", Qt::Key_F, Qt::NoModifier, "f", "5f"},
    {"shifted letter", Qt::Key_F, Qt::ShiftModifier, "F", "5F"},
    {"Alt+letter", Qt::Key_F, Qt::AltModifier, "f", "5"},
    {"Alt+Shift+letter", Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier, "F", "5"},
    {"Ctrl+Alt+letter", Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, "f", "5"},
    {"Alt+digit", Qt::Key_7, Qt::AltModifier, "7", "5"},
    {"Alt+space", Qt::Key_Space, Qt::AltModifier, " ", "5"},
    {"Alt+non-ASCII letter", Qt::Key_Eacute, Qt::AltModifier, "\xC3\xA9", "5"},
    {"AltGr symbol", Qt::Key_At, Qt::GroupSwitchModifier, "@", "5@"},
    {"AltGr reported along with Alt", Qt::Key_At, Qt::AltModifier | Qt::GroupSwitchModifier, "@",
        "5@"},
};

// Each kind of text box the windows are made of, reduced to "set text" and
// "read text"; the document box is tried in the window (tests/desktop_test.cpp).
struct Box {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<QString(QWidget&)> text;
};

const Box kBoxes[] = {
    {"line edit", [] { return std::make_unique<QLineEdit>(QStringLiteral("5")); },
        [](QWidget& w) { return static_cast<QLineEdit&>(w).text(); }},
    {"plain text edit",
        [] {
            auto edit = std::make_unique<QPlainTextEdit>(QStringLiteral("5"));
            edit->moveCursor(QTextCursor::End);
            return edit;
        },
        [](QWidget& w) { return static_cast<QPlainTextEdit&>(w).toPlainText(); }},
};

TEST(AltKeyFilterTest, altPressesNeverTypeAndAltGrStillDoes)
{
    QObject owner;
    new AltKeyFilter(&owner);
    for (const Box& kind : kBoxes) {
        for (const Press& press : kPresses) {
            const std::unique_ptr<QWidget> box = kind.make();
            QTest::sendKeyEvent(
                QTest::Click, box.get(), press.key, QString::fromUtf8(press.text), press.modifiers);
            EXPECT_EQ(kind.text(*box), QString::fromUtf8(press.expected))
                << kind.name << ", " << press.name;
        }
    }
}

// Records the key presses that reach it.
class KeyRecorder final : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

TEST(AltKeyFilterTest, aWithheldPressStillReachesTheBoxsParents)
{
    QObject owner;
    new AltKeyFilter(&owner);
    KeyRecorder parent;
    auto* box = new QLineEdit(QStringLiteral("5"), &parent);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_F, QStringLiteral("f"), Qt::AltModifier);
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    // The Alt key itself comes first: the box ignores it.
    EXPECT_EQ(parent.keys, (std::vector<int> {Qt::Key_Alt, Qt::Key_F}));
}

TEST(AltKeyFilterTest, stopsWhenItsOwnerGoes)
{
    auto owner = std::make_unique<QObject>();
    new AltKeyFilter(owner.get());
    owner.reset();
    QLineEdit box(QStringLiteral("5"));
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_F, QStringLiteral("f"), Qt::AltModifier);
    EXPECT_EQ(box.text(), QStringLiteral("5f"));
}

} // namespace
} // namespace glossmill
