// The settings window driven headless with real key and mouse clicks.
#include "settings/settings_window.h"

#include "look/colours.h"
#include "preferences/settings.h"
#include "settings/testing/settings_window_probe.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <string>
#include <vector>

namespace glossmill {
namespace {

using testing::backButton;
using testing::mashCountBox;
using testing::ratioBox;
using testing::settingsBox;
using testing::symbolBox;

// Fixture for every test: a fresh Settings record and a SettingsWindowHost bound to it. The host's
// window() loads the window on first use and after each unload. The callback counts how often the
// host asks for the main window to be shown.
class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest()
    {
        // These run after m_host is built, yet the window still shows 13, 4 and "e", because it
        // reads the record only when it loads.
        m_settings.mashCount = 13;
        m_settings.mashRatio = 4;
        m_settings.spaceSymbol = "e";
    }

    // Waiting for activation matters because QTest key clicks go to the focused widget. EXPECT
    // rather than ASSERT lets the test go on and report its own failures.
    SettingsWindow& shown()
    {
        m_host.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_host.window()));
        return m_host.window();
    }

    // Clears the box with real keys, so the record updates as it does on typing; an emptied number
    // box sets its field to 0.
    static void clear(QLineEdit* box)
    {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
    }

    // Runs pending deferred deletions now, without an event loop, so a window deleted after close
    // is gone before the next check.
    static void destroyClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declared before m_host on purpose: members initialise in declaration order, and the host
    // takes a reference to this record.
    Settings m_settings;
    int m_mainWindowShown = 0;
    // The lambda captures this, so the counter is incremented in place; no test ever copies the
    // fixture.
    SettingsWindowHost m_host {m_settings, [this] { ++m_mainWindowShown; }};
};

// Loading copies the record into the boxes as plain decimal. Values such as -5 and 0 are shown as
// they are, and loading neither clamps nor rewrites the record.
TEST_F(SettingsWindowTest, loadShowsTheRecordInPlainDecimalAndLeavesItAsItWas)
{
    m_settings.mashCount = -5;
    m_settings.mashRatio = 0;
    m_settings.spaceSymbol = "x,\xC3\xA9";

    SettingsWindow& window = m_host.window();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Options and Settings");
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(mashCountBox(window)->text(), "-5");
    EXPECT_EQ(ratioBox(window)->text(), "0");
    EXPECT_EQ(symbolBox(window)->text(), QString::fromUtf8("x,\xC3\xA9"));
    EXPECT_EQ(m_settings.mashCount, -5);
    EXPECT_EQ(m_settings.mashRatio, 0);
    EXPECT_EQ(m_settings.spaceSymbol, "x,\xC3\xA9");
}

// The labels may be drawn in a substitute face, so each label's measured text width and height
// must fit its own geometry.
TEST_F(SettingsWindowTest, labelsShowTheirWholeTextWhateverFaceStandsInForTheDesignedOne)
{
    for (const char* name : {"lblCut", "Label2", "Label1"}) {
        const auto* label = m_host.window().findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << name;
        EXPECT_LE(metrics.height(), label->height()) << name;
    }
}

// Only as many keys as valueAfterEachKey has entries are typed, so keys must be at least that
// long.
struct Typing {
    const char* box;
    const char* keys;
    std::vector<int> valueAfterEachKey;
};

// The record is read again after each key. A lone "-" reads as 0, and trailing non-digits are
// ignored. Halves round to even: "2.5" gives 2, "3.5" gives 4.
TEST_F(SettingsWindowTest, typingUpdatesTheRecordAtEveryKey)
{
    const Typing cases[] = {
        {"txtCutNumber", "12", {1, 12}},
        {"txtCutNumber", "-7", {0, -7}},
        {"txtCutNumber", "2.5", {2, 2, 2}},
        {"txtCutNumber", "3.5", {3, 3, 4}},
        {"txtLength", "1x", {1, 1}},
        {"txtLength", "x", {0}},
    };
    shown();
    for (const Typing& typing : cases) {
        QLineEdit* target = &settingsBox(m_host.window(), typing.box);
        // A reference into the record, so each check sees the live value. txtCutNumber maps to
        // mashCount, and any other box maps to mashRatio.
        const std::int16_t& value
            = target == mashCountBox(m_host.window()) ? m_settings.mashCount : m_settings.mashRatio;
        clear(target);
        EXPECT_EQ(value, 0) << typing.box << " emptied";
        for (std::size_t i = 0; i < typing.valueAfterEachKey.size(); ++i) {
            QTest::keyClick(target, typing.keys[i]);
            EXPECT_EQ(value, typing.valueAfterEachKey[i])
                << typing.box << " after " << std::string(typing.keys, i + 1);
        }
    }
}

// The symbol box is stored verbatim, including leading and trailing spaces and commas.
TEST_F(SettingsWindowTest, typingInTheSymbolBoxCopiesTheTextAsItIs)
{
    shown();
    clear(&settingsBox(m_host.window(), "txtSpace"));
    EXPECT_EQ(m_settings.spaceSymbol, "");

    QTest::keyClicks(&settingsBox(m_host.window(), "txtSpace"),
        QStringLiteral(" a, very long separator of words "));

    EXPECT_EQ(m_settings.spaceSymbol, " a, very long separator of words ");
}

struct Limit {
    const char* box;
    const char* start; // the box's text, cursor at its end
    const char* typed;
    const char* pasted; // from the clipboard with Ctrl+V, after the typing
    const char* expected;
};

// The limits shown are 4 characters for txtCutNumber, 3 for txtLength, and none for txtSpace. A
// typed character past the limit is refused, while a paste is cut to fit. Example: "1" + "2" +
// paste "345" gives "1234".
TEST_F(SettingsWindowTest, maximumLengthRefusesTypedAndCutsPastedCharacters)
{
    const Limit cases[] = {
        {"txtCutNumber", "", "12345", "", "1234"},
        {"txtCutNumber", "", "", "987654", "9876"},
        {"txtCutNumber", "1", "2", "345", "1234"},
        {"txtLength", "", "1234", "", "123"},
        {"txtLength", "", "", "9999", "999"},
        {"txtSpace", "", "a long text without limit", "and more",
            "a long text without limitand more"},
    };
    shown();
    for (const Limit& limit : cases) {
        QLineEdit* target = &settingsBox(m_host.window(), limit.box);
        clear(target);
        QTest::keyClicks(target, QString::fromLatin1(limit.start));
        QTest::keyClicks(target, QString::fromLatin1(limit.typed));
        // An empty pasted field means no paste for that case.
        if (*limit.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(limit.pasted));
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(target->text().toStdString(), limit.expected)
            << limit.box << " " << limit.typed << limit.pasted;
    }
    // The record follows the symbol box's final text.
    EXPECT_EQ(m_settings.spaceSymbol, "a long text without limitand more");
}

struct PastedLines {
    const char* box;
    const char* pasted;
    const char* expected; // what the box holds
};

// Each run of line breaks inside the text becomes one space, and breaks at either end are dropped.
// The result is then cut to the box's limit: "12\r\n34" in txtLength becomes "12 ".
TEST_F(SettingsWindowTest, aPasteOfSeveralLinesStaysOnOneLine)
{
    const PastedLines cases[] = {
        {"txtCutNumber", "12\n34", "12 3"},
        {"txtCutNumber", "\r\n7\r\n", "7"},
        {"txtLength", "12\r\n34", "12 "},
        {"txtSpace", "x\r\ny\n", "x y"},
        {"txtSpace", "first\n\nlast", "first last"},
    };
    shown();
    for (const PastedLines& paste : cases) {
        QLineEdit* target = &settingsBox(m_host.window(), paste.box);
        clear(target);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(paste.pasted));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(target->text().toStdString(), paste.expected) << paste.box << " " << paste.pasted;
    }
    // The record is the number read from the leading digits: "7" gives 7, and "12 " gives 12
    // because the trailing space is ignored.
    EXPECT_EQ(m_settings.mashCount, 7);
    EXPECT_EQ(m_settings.mashRatio, 12);
    EXPECT_EQ(m_settings.spaceSymbol, "first last");
}

// A hand-edited preferences file can hold a quoted text with a line break.
TEST_F(SettingsWindowTest, aRecordWithALineBreakIsShownAndKeptOnOneLine)
{
    // The record is changed before the window loads. Loading flattens the break into a space and
    // writes the flattened text back into the record.
    m_settings.spaceSymbol = "a\r\nb";

    EXPECT_EQ(symbolBox(m_host.window())->text(), "a b");
    EXPECT_EQ(m_settings.spaceSymbol, "a b");
}

// With the cursor between "1" and "2", only two more characters fit, so "abc" keeps "ab". The
// value comes from the leading digits: 1.
TEST_F(SettingsWindowTest, pasteInTheMiddleKeepsWhatFitsOfThePastedText)
{
    QLineEdit* target = mashCountBox(shown());
    clear(target);
    QTest::keyClicks(target, QStringLiteral("12"));
    QTest::keyClick(target, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));

    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(target->text(), "1ab2");
    EXPECT_EQ(m_settings.mashCount, 1);
}

// The box holds "13" from the fixture. Select-all followed by paste replaces it whole.
TEST_F(SettingsWindowTest, pasteOverASelectionReplacesIt)
{
    QLineEdit* target = mashCountBox(shown());
    QGuiApplication::clipboard()->setText(QStringLiteral("2048"));

    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(target->text(), "2048");
    EXPECT_EQ(m_settings.mashCount, 2048);
}

// Text set by the program may exceed the typing limit. Typing cannot lengthen it, though. After
// two backspaces the text is "123", and of "789" only "7" fits.
TEST_F(SettingsWindowTest, longerTextSetByTheProgramIsKeptWholeAndTypingCannotGrowIt)
{
    QLineEdit* target = mashCountBox(shown());

    target->setText(QStringLiteral("12345"));
    EXPECT_EQ(target->text(), "12345");
    EXPECT_EQ(m_settings.mashCount, 12345);

    QTest::keyClick(target, Qt::Key_End);
    QTest::keyClick(target, Qt::Key_6);
    EXPECT_EQ(target->text(), "12345");
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, QStringLiteral("789"));
    EXPECT_EQ(target->text(), "1237");
    EXPECT_EQ(m_settings.mashCount, 1237);

    // Undoing back to what the program set is the program's text again, whole.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(target->text(), "12345");
    EXPECT_EQ(m_settings.mashCount, 12345);
}

// An out-of-range number is clamped to the int16 bounds. The box's Base colour changes, and its
// tooltip names the bound used. A valid entry restores both, and the window stays open throughout.
TEST_F(SettingsWindowTest, outOfRangeTextHoldsTheBoundAndMarksTheBoxUntilItIsValid)
{
    QLineEdit* target = mashCountBox(shown());
    // The colour is captured before any bad input, as the reference for the restored state.
    const QColor normal = target->palette().color(QPalette::Base);
    ASSERT_TRUE(target->toolTip().isEmpty());

    target->setText(QStringLiteral("40000"));
    EXPECT_EQ(m_settings.mashCount, 32767);
    EXPECT_NE(target->palette().color(QPalette::Base), normal);
    EXPECT_TRUE(target->toolTip().contains(QStringLiteral("32767")))
        << target->toolTip().toStdString();

    target->setText(QStringLiteral("-40000"));
    EXPECT_EQ(m_settings.mashCount, -32768);
    EXPECT_TRUE(target->toolTip().contains(QStringLiteral("using -32768")))
        << target->toolTip().toStdString();

    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_7);
    EXPECT_EQ(m_settings.mashCount, 7);
    EXPECT_EQ(target->palette().color(QPalette::Base), normal);
    EXPECT_TRUE(target->toolTip().isEmpty());
    EXPECT_TRUE(m_host.window().isVisible());
}

// The record is reset first, so every value checked must come from reparsing the boxes: 99999
// clamps to 32767 and "007" gives 7.
TEST_F(SettingsWindowTest, readSettingsBoxesConvertsTheBoxesAgain)
{
    SettingsWindow& window = m_host.window();
    mashCountBox(window)->setText(QStringLiteral("99999"));
    ratioBox(window)->setText(QStringLiteral("007"));
    symbolBox(window)->setText(QStringLiteral("--"));
    m_settings = Settings {};

    m_host.readSettingsBoxes();

    EXPECT_EQ(m_settings.mashCount, 32767);
    EXPECT_EQ(m_settings.mashRatio, 7);
    EXPECT_EQ(m_settings.spaceSymbol, "--");
}

// With no window loaded, the call loads one without showing it. The record keeps the fixture
// values.
TEST_F(SettingsWindowTest, readSettingsBoxesLoadsAnUnloadedWindowFromTheRecord)
{
    m_host.readSettingsBoxes();

    EXPECT_TRUE(testing::isSettingsWindowLoaded());
    EXPECT_FALSE(m_host.window().isVisible());
    EXPECT_EQ(m_settings.mashCount, 13);
    EXPECT_EQ(m_settings.mashRatio, 4);
    EXPECT_EQ(m_settings.spaceSymbol, "e");
}

// Closing unloads the window but keeps the record. The next load reads the record again, so "007"
// typed earlier reappears as "7".
TEST_F(SettingsWindowTest, closeBoxUnloadsTheWindowAndTheNextLoadShowsTheRecord)
{
    QPointer<SettingsWindow> first = &shown();
    clear(mashCountBox(*first));
    QTest::keyClicks(mashCountBox(*first), QStringLiteral("007"));
    ASSERT_EQ(m_settings.mashCount, 7);

    first->close();
    destroyClosedWindows();
    EXPECT_TRUE(first.isNull());
    // The window is gone, and the host knows it.
    EXPECT_FALSE(testing::isSettingsWindowLoaded());
    EXPECT_EQ(m_settings.mashCount, 7);

    SettingsWindow& second = shown();
    EXPECT_EQ(mashCountBox(second)->text(), "7");
    EXPECT_EQ(ratioBox(second)->text(), "4");
    EXPECT_EQ(symbolBox(second)->text(), "e");
}

// Back only hides the window. Showing again reuses the same object, so the box keeps the raw text
// "007".
TEST_F(SettingsWindowTest, backButtonHidesTheWindowAndShowsTheMainWindowKeepingWhatWasTyped)
{
    SettingsWindow& window = shown();
    clear(mashCountBox(window));
    QTest::keyClicks(mashCountBox(window), QStringLiteral("007"));

    QTest::mouseClick(backButton(window), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_mainWindowShown, 1);
    ASSERT_TRUE(testing::isSettingsWindowLoaded());

    EXPECT_EQ(&shown(), &window);
    EXPECT_EQ(mashCountBox(window)->text(), "007");
}

// Return in a box must not act as a click on the back button; the main window is never requested.
TEST_F(SettingsWindowTest, enterInABoxDoesNotPressTheBackButton)
{
    SettingsWindow& window = shown();

    QTest::keyClick(mashCountBox(window), Qt::Key_Return);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(m_mainWindowShown, 0);
}

// The designed tab order cycles: count, symbol, back, ratio, and then back to count.
TEST_F(SettingsWindowTest, firstShowFocusesTheMashCountBoxAndTabFollowsTheDesignedOrder)
{
    SettingsWindow& window = shown();
    ASSERT_EQ(QApplication::focusWidget(), mashCountBox(window));

    const std::vector<QWidget*> order
        = {symbolBox(window), backButton(window), ratioBox(window), mashCountBox(window)};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// Each pass calls shown(), which loads a new window, because the previous pass's Escape unloaded
// the window. Like the close box, Escape keeps the typed value and does not show the main window.
TEST_F(SettingsWindowTest, escapeClosesTheWindowAsItsCloseBoxDoesWhereverTheFocusIs)
{
    for (const char* focus : {"txtCutNumber", "txtSpace", "txtLength", "cmdBack"}) {
        SettingsWindow& window = shown();
        clear(mashCountBox(window));
        QTest::keyClicks(mashCountBox(window), QStringLiteral("21"));
        auto* target = window.findChild<QWidget*>(QString::fromLatin1(focus));
        ASSERT_NE(target, nullptr) << focus;
        target->setFocus();

        QTest::keyClick(target, Qt::Key_Escape);

        destroyClosedWindows();
        EXPECT_FALSE(testing::isSettingsWindowLoaded()) << focus;
        EXPECT_EQ(m_mainWindowShown, 0) << focus;
        EXPECT_EQ(m_settings.mashCount, 21) << focus;
    }
}

// The accessible interface must report the Dialog role and the window title as its name.
TEST_F(SettingsWindowTest, assistiveTechnologySeesADialogNamedByItsTitle)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&shown());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Options and Settings"));
}

// Stands in for the main window: commands with keys, one without.
struct OtherWindow {
    QWidget widget;
    QAction save {QStringLiteral("Save")};
    QAction mash {QStringLiteral("Mash")};
    QAction info {QStringLiteral("Info")};

    OtherWindow()
    {
        save.setShortcut(QKeySequence::Save);
        mash.setShortcut(Qt::Key_F6);
        widget.addActions({&save, &mash, &info});
    }
};

// Only actions that carry a shortcut are shared, so info is left out. Each shortcut fires exactly
// once from any focused child and does not alter the box text.
TEST_F(SettingsWindowTest, sharedKeysWorkWhileTheWindowHasTheFocus)
{
    OtherWindow other;
    QSignalSpy saved(&other.save, &QAction::triggered);
    QSignalSpy mashed(&other.mash, &QAction::triggered);
    // Loading first checks that sharing reaches a window that already exists. The second round
    // checks a window loaded after a close.
    m_host.window(); // loaded before the keys are shared, as at the program's start
    m_host.shareKeys({&other.save, &other.mash, &other.info});
    EXPECT_FALSE(m_host.window().actions().contains(&other.info));

    for (int round = 0; round < 2; ++round) {
        SettingsWindow& window = shown();
        for (QWidget* focus : std::vector<QWidget*> {
                 mashCountBox(window), ratioBox(window), symbolBox(window), backButton(window)}) {
            const std::string where
                = focus->objectName().toStdString() + ", round " + std::to_string(round);
            const QString text = mashCountBox(window)->text();
            focus->setFocus();
            saved.clear();
            mashed.clear();
            QTest::keySequence(focus, QKeySequence::Save);
            QTest::keyClick(focus, Qt::Key_F6);
            EXPECT_EQ(saved.count(), 1) << where;
            EXPECT_EQ(mashed.count(), 1) << where;
            EXPECT_EQ(mashCountBox(window)->text(), text) << where;
        }
        // A window loaded again after its close box takes the keys as well.
        window.close();
        destroyClosedWindows();
    }
}

// The window manager's frame is not known before the window shows: a title bar
// and borders as large as most draw.
constexpr int kFrameWidth = 16;
// Used only to grow the window's size into an estimate of its outer frame.
constexpr int kFrameHeight = 48;

// The window opens at its designed point unless the frame estimate would leave the available area.
// Then it moves only along the axis that overflows. Example: available bottom 767 and outer height
// 400 give 433 + 400 > 768, so the top becomes 368 and the bottom 767.
TEST_F(SettingsWindowTest, opensAtItsDesignedPlaceMovedOnlyAsFarAsTheScreenNeeds)
{
    SettingsWindow& window = shown();
    const QRect available = window.screen()->availableGeometry();
    const QPoint designed(366, 433);
    const QRect outer(window.pos(), window.size() + QSize(kFrameWidth, kFrameHeight));

    EXPECT_TRUE(available.contains(outer)) << available.height() << " " << outer.bottom();
    if (designed.x() + outer.width() <= available.right() + 1) {
        EXPECT_EQ(window.pos().x(), designed.x());
    }
    if (designed.y() + outer.height() <= available.bottom() + 1) {
        EXPECT_EQ(window.pos().y(), designed.y());
    } else {
        EXPECT_EQ(outer.bottom(), available.bottom());
    }

    // Hidden and shown again, it stays where the user put it.
    const QPoint moved = window.pos() - QPoint(10, 10);
    // Back hides the window without unloading it, so a position the user set survives.
    window.move(moved);
    QTest::mouseClick(backButton(window), Qt::LeftButton);
    EXPECT_EQ(shown().pos(), moved);

    // Loaded again after its close box, it opens where it first did.
    window.close();
    destroyClosedWindows();
    // A freshly loaded window is placed again, landing where the first one did.
    EXPECT_EQ(shown().pos(), outer.topLeft());
}

// Under the standard palette the window is black. The middle pixel of each edge of each box must
// contrast with black, showing a visible frame.
TEST_F(SettingsWindowTest, theBoxesShowAnEdgeAgainstTheBlackWindow)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(QApplication::style()->standardPalette());
    // A separate host is built after the palette change, because the window takes its colours when
    // it loads.
    SettingsWindowHost host(m_settings, [] {});
    SettingsWindow& window = host.window();
    const QColor ground = window.palette().color(QPalette::Window);
    ASSERT_EQ(ground, QColor(Qt::black));
    for (QLineEdit* box : {mashCountBox(window), ratioBox(window), symbolBox(window)}) {
        const QImage image = box->grab().toImage();
        const int w = image.width();
        const int h = image.height();
        struct Side {
            const char* name;
            QPoint point;
        };
        // One sample at the middle of each edge, at the grabbed image's outermost row or column.
        const Side sides[] = {{"top", {w / 2, 0}}, {"bottom", {w / 2, h - 1}}, {"left", {0, h / 2}},
            {"right", {w - 1, h / 2}}};
        for (const Side& side : sides) {
            EXPECT_GE(
                ui::contrastRatio(image.pixelColor(side.point), ground), ui::kReadableContrast)
                << box->objectName().toStdString() << ", " << side.name;
        }
    }
    QApplication::setPalette(previous);
}

// The record is declared before the host in the block, so it outlives the host. Leaving the block
// must delete a window that was never closed.
TEST_F(SettingsWindowTest, destroyingTheHostDestroysALiveWindow)
{
    QPointer<SettingsWindow> window;
    {
        Settings settings;
        SettingsWindowHost host(settings, [] {});
        window = &host.window();
    }
    EXPECT_TRUE(window.isNull());
}

// Under the standard scheme the window is red on black and green on black; a
// dark scheme, whose system colours 6, 7 and 18 are light, must not turn that
// into green on white.
TEST_F(SettingsWindowTest, everyTextReadsUnderALightAndADarkScheme)
{
    const QPalette previous = QApplication::palette();
    // A dark palette with white text roles, standing for a dark system scheme.
    QPalette dark(QColor(53, 53, 53));
    for (auto role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        dark.setColor(role, Qt::white);
    struct Scheme {
        const char* name;
        QPalette palette;
    };
    const Scheme schemes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", dark}};
    // Each scheme gets its own host built after setPalette, so its window loads under that
    // palette. Every label and every box must keep readable contrast.
    for (const Scheme& scheme : schemes) {
        QApplication::setPalette(scheme.palette);
        SettingsWindowHost host(m_settings, [] {});
        SettingsWindow& window = host.window();
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            const QPalette& p = label->palette();
            EXPECT_GE(ui::contrastRatio(p.color(QPalette::WindowText), p.color(QPalette::Window)),
                ui::kReadableContrast)
                << scheme.name << ", " << label->objectName().toStdString();
            // Comparing through string_view tests the contents, not pointer identity.
            if (scheme.name == std::string_view("light")) {
                EXPECT_EQ(p.color(QPalette::Window), QColor(Qt::black))
                    << label->objectName().toStdString();
            }
        }
        for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
            const QPalette& p = box->palette();
            EXPECT_GE(ui::contrastRatio(p.color(QPalette::Text), p.color(QPalette::Base)),
                ui::kReadableContrast)
                << scheme.name << ", " << box->objectName().toStdString();
            if (scheme.name == std::string_view("light")) {
                EXPECT_EQ(p.color(QPalette::Base), QColor(Qt::black))
                    << box->objectName().toStdString();
            }
        }
    }
    QApplication::setPalette(previous);
}

// Whether the button's text, in the font the button has now, fits inside the
// frame the style draws around it with the margin the style gives a button's
// text, so that it does not run into the edge.
::testing::AssertionResult textFitsItsButton(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect inside
        = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
    const QFontMetrics metrics(button.font());
    const QSize text(metrics.horizontalAdvance(button.text()) + margin, metrics.height() + margin);
    if (text.width() <= inside.width() && text.height() <= inside.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "text with margin " << text.width() << "x" << text.height() << " in " << inside.width()
        << "x" << inside.height();
}

TEST_F(SettingsWindowTest, theButtonTextFitsWhateverTheSystemFontSize)
{
    const QFont previous = QApplication::font();
    // The application font is changed before each host loads its window, so the button is laid out
    // in that size.
    for (double points : {9.0, 12.0, 16.0, 18.0}) {
        QFont font = previous;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        SettingsWindowHost host(m_settings, [] {});
        EXPECT_TRUE(textFitsItsButton(*backButton(host.window()))) << points << " pt";
        // The system font is kept wherever it fits.
        if (points == 9.0) {
            EXPECT_EQ(backButton(host.window())->font().pointSizeF(), 9.0);
        }
    }

    // A font changed while the window is open.
    QFont small = previous;
    small.setPointSizeF(9);
    QApplication::setFont(small);
    // Loaded at 9 pt and then switched to 18 pt, so the button must refit after it exists.
    SettingsWindowHost host(m_settings, [] {});
    QFont large = previous;
    large.setPointSizeF(18);
    QApplication::setFont(large);
    EXPECT_TRUE(textFitsItsButton(*backButton(host.window()))) << "changed to 18 pt";
    QApplication::setFont(previous);
}

} // namespace
} // namespace glossmill
