// The settings window driven headless with real key and mouse clicks.
#include "settings/settings_window.h"

#include "settings/testing/settings_window_probe.h"
#include "textfiles/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

namespace glossmill {
namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
    SettingsWindowTest()
    {
        m_settings.mashCount = 13;
        m_settings.mashRatio = 4;
        m_settings.spaceSymbol = "e";
    }

    SettingsWindow& shown()
    {
        m_host.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_host.window()));
        return m_host.window();
    }

    QLineEdit* box(const std::string& name)
    {
        return m_host.window().findChild<QLineEdit*>(QString::fromStdString(name));
    }

    static void clear(QLineEdit* box)
    {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
    }

    static void destroyClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Settings m_settings;
    int m_mainWindowShown = 0;
    SettingsWindowHost m_host {m_settings, [this] { ++m_mainWindowShown; }};
};

TEST_F(SettingsWindowTest, loadShowsTheRecordInPlainDecimalAndLeavesItAsItWas)
{
    m_settings.mashCount = -5;
    m_settings.mashRatio = 0;
    m_settings.spaceSymbol = "x,\xC3\xA9";

    SettingsWindow& window = m_host.window();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Options and Settings");
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.mashCountBox()->text(), "-5");
    EXPECT_EQ(window.ratioBox()->text(), "0");
    EXPECT_EQ(window.symbolBox()->text(), QString::fromUtf8("x,\xC3\xA9"));
    EXPECT_EQ(m_settings.mashCount, -5);
    EXPECT_EQ(m_settings.mashRatio, 0);
    EXPECT_EQ(m_settings.spaceSymbol, "x,\xC3\xA9");
}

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

struct Typing {
    const char* box;
    const char* keys;
    std::vector<int> valueAfterEachKey;
};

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
        QLineEdit* target = box(typing.box);
        const std::int16_t& value = target == m_host.window().mashCountBox() ? m_settings.mashCount
                                                                             : m_settings.mashRatio;
        clear(target);
        EXPECT_EQ(value, 0) << typing.box << " emptied";
        for (std::size_t i = 0; i < typing.valueAfterEachKey.size(); ++i) {
            QTest::keyClick(target, typing.keys[i]);
            EXPECT_EQ(value, typing.valueAfterEachKey[i])
                << typing.box << " after " << std::string(typing.keys, i + 1);
        }
    }
}

TEST_F(SettingsWindowTest, typingInTheSymbolBoxCopiesTheTextAsItIs)
{
    shown();
    clear(box("txtSpace"));
    EXPECT_EQ(m_settings.spaceSymbol, "");

    QTest::keyClicks(box("txtSpace"), QStringLiteral(" a, very long separator of words "));

    EXPECT_EQ(m_settings.spaceSymbol, " a, very long separator of words ");
}

struct Limit {
    const char* box;
    const char* start; // the box's text, cursor at its end
    const char* typed;
    const char* pasted; // from the clipboard with Ctrl+V, after the typing
    const char* expected;
};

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
        QLineEdit* target = box(limit.box);
        clear(target);
        QTest::keyClicks(target, QString::fromLatin1(limit.start));
        QTest::keyClicks(target, QString::fromLatin1(limit.typed));
        if (*limit.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(limit.pasted));
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(target->text().toStdString(), limit.expected)
            << limit.box << " " << limit.typed << limit.pasted;
    }
    EXPECT_EQ(m_settings.spaceSymbol, "a long text without limitand more");
}

TEST_F(SettingsWindowTest, pasteInTheMiddleKeepsWhatFitsOfThePastedText)
{
    QLineEdit* target = shown().mashCountBox();
    clear(target);
    QTest::keyClicks(target, QStringLiteral("12"));
    QTest::keyClick(target, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));

    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(target->text(), "1ab2");
    EXPECT_EQ(m_settings.mashCount, 1);
}

TEST_F(SettingsWindowTest, pasteOverASelectionReplacesIt)
{
    QLineEdit* target = shown().mashCountBox();
    QGuiApplication::clipboard()->setText(QStringLiteral("2048"));

    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(target->text(), "2048");
    EXPECT_EQ(m_settings.mashCount, 2048);
}

TEST_F(SettingsWindowTest, longerTextSetByTheProgramIsKeptWholeAndTypingCannotGrowIt)
{
    QLineEdit* target = shown().mashCountBox();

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

TEST_F(SettingsWindowTest, outOfRangeTextHoldsTheBoundAndMarksTheBoxUntilItIsValid)
{
    QLineEdit* target = shown().mashCountBox();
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

TEST_F(SettingsWindowTest, readSettingsBoxesConvertsTheBoxesAgain)
{
    SettingsWindow& window = m_host.window();
    window.mashCountBox()->setText(QStringLiteral("99999"));
    window.ratioBox()->setText(QStringLiteral("007"));
    window.symbolBox()->setText(QStringLiteral("--"));
    m_settings = Settings {};

    m_host.readSettingsBoxes();

    EXPECT_EQ(m_settings.mashCount, 32767);
    EXPECT_EQ(m_settings.mashRatio, 7);
    EXPECT_EQ(m_settings.spaceSymbol, "--");
}

TEST_F(SettingsWindowTest, readSettingsBoxesLoadsAnUnloadedWindowFromTheRecord)
{
    m_host.readSettingsBoxes();

    EXPECT_TRUE(testing::isSettingsWindowLoaded());
    EXPECT_FALSE(m_host.window().isVisible());
    EXPECT_EQ(m_settings.mashCount, 13);
    EXPECT_EQ(m_settings.mashRatio, 4);
    EXPECT_EQ(m_settings.spaceSymbol, "e");
}

TEST_F(SettingsWindowTest, closeBoxUnloadsTheWindowAndTheNextLoadShowsTheRecord)
{
    QPointer<SettingsWindow> first = &shown();
    clear(first->mashCountBox());
    QTest::keyClicks(first->mashCountBox(), QStringLiteral("007"));
    ASSERT_EQ(m_settings.mashCount, 7);

    first->close();
    destroyClosedWindows();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(testing::isSettingsWindowLoaded());
    EXPECT_EQ(m_settings.mashCount, 7);

    SettingsWindow& second = shown();
    EXPECT_EQ(second.mashCountBox()->text(), "7");
    EXPECT_EQ(second.ratioBox()->text(), "4");
    EXPECT_EQ(second.symbolBox()->text(), "e");
}

TEST_F(SettingsWindowTest, backButtonHidesTheWindowAndShowsTheMainWindowKeepingWhatWasTyped)
{
    SettingsWindow& window = shown();
    clear(window.mashCountBox());
    QTest::keyClicks(window.mashCountBox(), QStringLiteral("007"));

    QTest::mouseClick(window.backButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_mainWindowShown, 1);
    ASSERT_TRUE(testing::isSettingsWindowLoaded());

    EXPECT_EQ(&shown(), &window);
    EXPECT_EQ(window.mashCountBox()->text(), "007");
}

TEST_F(SettingsWindowTest, enterInABoxDoesNotPressTheBackButton)
{
    SettingsWindow& window = shown();

    QTest::keyClick(window.mashCountBox(), Qt::Key_Return);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(m_mainWindowShown, 0);
}

TEST_F(SettingsWindowTest, firstShowFocusesTheMashCountBoxAndTabFollowsTheDesignedOrder)
{
    SettingsWindow& window = shown();
    ASSERT_EQ(QApplication::focusWidget(), window.mashCountBox());

    const std::vector<QWidget*> order
        = {window.symbolBox(), window.backButton(), window.ratioBox(), window.mashCountBox()};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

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

} // namespace
} // namespace glossmill
