// The preferences' load at start and save at exit against a real file in a
// temporary folder, with the settings window behind them.
#include "settings/preferences.h"

#include "preferences/preferences_file.h"
#include "preferences/preferences_format.h"
#include "preferences/settings.h"
#include "settings/settings_window.h"
#include "settings/testing/settings_window_probe.h"
#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace glossmill {
namespace {

using testing::isSettingsWindowLoaded;
using testing::mashCountBox;
using testing::ratioBox;
using testing::readBytes;
using testing::symbolBox;
using testing::writeBytes;

class PreferencesTest : public ::testing::Test {
protected:
    // Asserting in SetUp stops the test before the fixture's file path points into a folder that
    // does not exist.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    std::string path() const
    {
        return m_folder.filePath(QString::fromLatin1(kPreferencesFileName)).toStdString();
    }

    // Goes through window(), which loads a window if none is loaded. Tests that check whether the
    // window is loaded therefore do so before calling this. For example, boxes holding 47, 23 and
    // a give "47|23|a".
    std::string boxTexts() const
    {
        SettingsWindow& window = m_host.window();
        return (mashCountBox(window)->text() + u'|' + ratioBox(window)->text() + u'|'
            + symbolBox(window)->text())
            .toStdString();
    }

    // Compares the record itself, not the boxes; boxTexts checks what the window shows.
    void expectRecord(int mashCount, int mashRatio, const std::string& spaceSymbol) const
    {
        EXPECT_EQ(m_settings.mashCount, mashCount);
        EXPECT_EQ(m_settings.mashRatio, mashRatio);
        EXPECT_EQ(m_settings.spaceSymbol, spaceSymbol);
    }

    QTemporaryDir m_folder;
    Settings m_settings;
    // An empty callback: no test here clicks cmdBack. It is mutable so that the const helpers can
    // create the window.
    mutable SettingsWindowHost m_host {m_settings, [] {}};
    // Declared last: its initialiser calls path(), which needs m_folder to be built already, and
    // it binds m_settings and m_host, which are declared above it.
    Preferences m_preferences {m_settings, m_host, path()};
};

// A missing file makes load take the defaults, write the created layout, and load the window
// hidden with those values.
TEST_F(PreferencesTest, openMissingFileSetsDefaultsCreatesFileAndLoadsWindowHidden)
{
    m_preferences.load();

    expectRecord(47, 23, "a");
    // The whole created file, compared byte for byte.
    EXPECT_EQ(readBytes(path()), std::string("\x34\x37\x2C\x32\x33\x2C\x22\x61\x22\x0D\x0A"));
    ASSERT_TRUE(isSettingsWindowLoaded());
    EXPECT_FALSE(m_host.window().isVisible());
    EXPECT_EQ(boxTexts(), "47|23|a");
}

struct ReadableFile {
    const char* name;
    std::string bytes;
    int mashCount;
    int mashRatio;
    std::string spaceSymbol;
    std::string boxes;
};

// Lets gtest name a failing row by its name instead of dumping its bytes.
void PrintTo(const ReadableFile& file, std::ostream* out)
{
    *out << file.name;
}

class OpenReadableFileTest : public PreferencesTest,
                             public ::testing::WithParamInterface<ReadableFile> { };

// load reads a good file into the record and the hidden window, and does not rewrite the file.
TEST_P(OpenReadableFileTest, fillsRecordAndBoxesLeavesFileAlone)
{
    const ReadableFile& file = GetParam();
    writeBytes(path(), file.bytes);

    m_preferences.load();

    expectRecord(file.mashCount, file.mashRatio, file.spaceSymbol);
    ASSERT_TRUE(isSettingsWindowLoaded());
    EXPECT_FALSE(m_host.window().isVisible());
    EXPECT_EQ(boxTexts(), file.boxes);
    EXPECT_EQ(readBytes(path()), file.bytes);
}

// Each row gives the file's bytes, the record expected from them and the box texts.
// lettersForNumber shows that a field with no digits gives 0. bareTextWithComma shows that
// unquoted text ends at a comma. windows1252Text expects the file's single-byte text turned into
// UTF-8.
INSTANTIATE_TEST_SUITE_P(Files, OpenReadableFileTest,
    ::testing::Values(ReadableFile {"createdLayout", "13,4,\"e\"\r\n", 13, 4, "e", "13|4|e"},
        ReadableFile {"savedLayout", " 13  4 e\r\n", 13, 4, "e", "13|4|e"},
        ReadableFile {
            "savedLayoutInColumns", " 13           4            e\r\n", 13, 4, "e", "13|4|e"},
        ReadableFile {"negativeNumber", "-5,4,\"e\"\r\n", -5, 4, "e", "-5|4|e"},
        ReadableFile {"lettersForNumber", "abc,4,\"e\"\r\n", 0, 4, "e", "0|4|e"},
        // Longer than the boxes allow: shown whole, never cut.
        ReadableFile {"longerThanBoxes", "12345,1000,\"e\"\r\n", 12345, 1000, "e", "12345|1000|e"},
        ReadableFile {"bareTextWithComma", " 1  2 x,y\r\n", 1, 2, "x", "1|2|x"},
        ReadableFile {"windows1252Text", "1,2,\"\xE9t\xE9\"\r\n", 1, 2, "\xC3\xA9t\xC3\xA9",
            "1|2|\xC3\xA9t\xC3\xA9"}),
    [](const auto& row) { return std::string(row.param.name); });

struct UnreadableFile {
    const char* name;
    std::string bytes;
};

void PrintTo(const UnreadableFile& file, std::ostream* out)
{
    *out << file.name;
}

class OpenUnreadableFileTest : public PreferencesTest,
                               public ::testing::WithParamInterface<UnreadableFile> { };

// An unreadable file leaves the defaults in the record, loads no window and is not rewritten by
// load.
TEST_P(OpenUnreadableFileTest, setsDefaultsLeavesFileAndWindowAlone)
{
    writeBytes(path(), GetParam().bytes);

    m_preferences.load();

    expectRecord(47, 23, "a");
    EXPECT_FALSE(isSettingsWindowLoaded());
    EXPECT_EQ(readBytes(path()), GetParam().bytes);
    // Its first load shows the defaults.
    EXPECT_EQ(boxTexts(), "47|23|a");
}

// Rows cover a value outside -32768..32767 in the first or second field, too few fields, no bytes
// at all, and a file that goes past kMaxPreferencesBytes.
INSTANTIATE_TEST_SUITE_P(Files, OpenUnreadableFileTest,
    ::testing::Values(UnreadableFile {"empty", ""},
        UnreadableFile {"firstFieldAbove", "40000,4,\"e\"\r\n"},
        UnreadableFile {"firstFieldBelow", "-40000,4,\"e\"\r\n"},
        UnreadableFile {"secondFieldAbove", "13,32768,\"e\"\r\n"},
        UnreadableFile {"endsAfterTwoFields", "13,4"},
        // Good values followed by more than any save writes: read no further.
        UnreadableFile {
            "longerThanAnySavedLine", "13,4,\"e\"\r\n" + std::string(kMaxPreferencesBytes, 'x')}),
    [](const auto& row) { return std::string(row.param.name); });

// A folder at the file's path counts as unreadable; load neither removes it nor loads the window.
TEST_F(PreferencesTest, openFolderNamedLikeTheFileSetsDefaultsAndKeepsFolder)
{
    std::filesystem::create_directory(path());

    m_preferences.load();

    expectRecord(47, 23, "a");
    EXPECT_FALSE(isSettingsWindowLoaded());
    EXPECT_TRUE(std::filesystem::is_directory(path()));
}

// A named pipe with no writer, or a device, would block the start or read
// without end; they count as unreadable and the exit leaves them as they are.
TEST_F(PreferencesTest, somethingThatIsNotARegularFileGivesDefaultsAndIsLeftAlone)
{
    // make builds the object at the path. type is what symlink_status must still report after
    // save, so that a link is checked as a link and not by its target.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::filesystem::file_type type;
    };
    const Case cases[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
            std::filesystem::file_type::fifo},
        {"link to endless zeros",
            [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
            std::filesystem::file_type::symlink},
    };
    // Each row first removes what the last row left at the path, and uses its own record, host and
    // preferences.
    for (const Case& row : cases) {
        std::filesystem::remove(path());
        row.make(path());
        Settings settings;
        SettingsWindowHost host(settings, [] {});
        Preferences preferences(settings, host, path());

        preferences.load();
        EXPECT_EQ(settings.mashCount, 47) << row.name;
        EXPECT_EQ(settings.mashRatio, 23) << row.name;
        EXPECT_EQ(settings.spaceSymbol, "a") << row.name;

        preferences.save();
        EXPECT_EQ(std::filesystem::symlink_status(path()).type(), row.type) << row.name;
    }
}

// A file longer than any settings line is no settings file of ours but, say, a
// text saved under that name: the start takes the defaults and the exit leaves
// the file as it is. Up to that length a file is read and rewritten as usual.
TEST_F(PreferencesTest, aFileLongerThanAnySettingsLineIsNeverWritten)
{
    const std::string start = "13,4,\"e\"\r\n";
    struct Case {
        const char* name;
        std::uintmax_t size;
        bool read;
    };
    // resize_file pads with zero bytes after the good line, so every file starts with readable
    // values. Only the length decides: exactly kMaxPreferencesBytes is still read and rewritten.
    const Case cases[] = {
        {"as long as a settings line may be", kMaxPreferencesBytes, true},
        {"one byte longer", kMaxPreferencesBytes + 1, false},
        {"200 KiB", 200 << 10, false},
        {"300 MiB", std::uintmax_t {300} << 20, false},
    };
    for (const Case& row : cases) {
        writeBytes(path(), start);
        std::filesystem::resize_file(path(), row.size);
        Settings settings;
        SettingsWindowHost host(settings, [] {});
        Preferences preferences(settings, host, path());

        preferences.load();
        settings.mashCount = 99;
        preferences.save();

        if (row.read) {
            // The saved layout, holding the changed 99 and the ratio 4 and symbol e that were
            // read.
            EXPECT_EQ(readBytes(path()), " 99  4 e\r\n") << row.name;
        } else {
            // A ratio of 23 shows the defaults were taken. An unchanged size and first line show
            // that save left the file alone.
            EXPECT_EQ(settings.mashRatio, 23) << row.name;
            EXPECT_EQ(std::filesystem::file_size(path()), row.size) << row.name;
            std::ifstream file(path(), std::ios::binary);
            std::string head(start.size(), '\0');
            file.read(head.data(), static_cast<std::streamsize>(head.size()));
            EXPECT_EQ(head, start) << row.name;
        }
    }
}

TEST_F(PreferencesTest, theLongestSymbolTheBoxHoldsIsSavedAndReadBack)
{
    m_preferences.load();
    // 32767 is QLineEdit's default maximum length. U+20AC takes three bytes in UTF-8, so the saved
    // symbol is three times as many bytes as characters.
    const QString longest(32767, QChar(0x20AC));
    // setText emits textChanged, which writes the symbol into the record without
    // readSettingsBoxes.
    symbolBox(m_host.window())->setText(longest);
    m_preferences.save();

    Settings nextRun;
    SettingsWindowHost nextHost(nextRun, [] {});
    Preferences(nextRun, nextHost, path()).load();
    EXPECT_EQ(nextRun.spaceSymbol, longest.toStdString());
}

// An empty file is unreadable: load leaves it empty, and only save writes it.
TEST_F(PreferencesTest, emptyFileStaysEmptyUntilExitWritesSavedLayout)
{
    writeBytes(path(), "");
    m_preferences.load();
    EXPECT_EQ(readBytes(path()), "");

    m_preferences.save();

    const std::optional<std::string> saved = readBytes(path());
    ASSERT_TRUE(saved);
    // Not the layout a first start creates: save writes the saved layout, which still parses to
    // the defaults.
    EXPECT_NE(*saved, createdLayout(PreferenceValues {}));
    EXPECT_EQ(parsePreferences(*saved), (PreferenceValues {47, 23, "a"}));
}

TEST_F(PreferencesTest, fileThatCannotBeCreatedStartsWithDefaultsAndSaveSkipsIt)
{
    // The folder does not exist, so the file can be neither read nor created there.
    const std::string unreachable
        = m_folder.filePath("no such folder/").toStdString() + kPreferencesFileName;
    Preferences preferences(m_settings, m_host, unreachable);

    preferences.load();
    expectRecord(47, 23, "a");
    EXPECT_EQ(boxTexts(), "47|23|a");

    preferences.save();
    // save writes nothing where the file could not be created.
    EXPECT_FALSE(std::filesystem::exists(unreachable));
}

TEST_F(PreferencesTest, saveWritesTheRecordAndNextStartReadsItBack)
{
    m_preferences.load();
    m_settings.mashCount = -5;
    m_settings.mashRatio = 4;
    m_settings.spaceSymbol = "e";

    m_preferences.save();
    const std::optional<std::string> saved = readBytes(path());
    ASSERT_TRUE(saved);
    // rfind at position 0 returns 0 only when the saved text starts with "-5".
    EXPECT_EQ(saved->rfind("-5", 0), 0u) << *saved;

    Settings nextRun;
    SettingsWindowHost nextHost(nextRun, [] {});
    Preferences(nextRun, nextHost, path()).load();
    EXPECT_EQ(nextRun.mashCount, -5);
    EXPECT_EQ(nextRun.mashRatio, 4);
    EXPECT_EQ(nextRun.spaceSymbol, "e");
}

TEST_F(PreferencesTest, saveKeepsWhatWasTypedIntoTheWindow)
{
    m_preferences.load();
    // Saved as typed, this reads back as "x", as the bareTextWithComma row does.
    symbolBox(m_host.window())->setText(QStringLiteral(" x,y"));

    m_preferences.save();

    Settings nextRun;
    SettingsWindowHost nextHost(nextRun, [] {});
    Preferences(nextRun, nextHost, path()).load();
    EXPECT_EQ(nextRun.spaceSymbol, "x");
}

TEST_F(PreferencesTest, linesPastedIntoTheSymbolBoxAreSavedOnOneLineAndReadBackWhole)
{
    m_preferences.load();
    QLineEdit* symbol = symbolBox(m_host.window());
    symbol->selectAll();
    // The pasted text holds line breaks; the file must still get a single settings line, and that
    // line reads back whole.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny\r\n"));
    symbol->paste();

    m_preferences.save();
    EXPECT_EQ(readBytes(path()), " 47  23 x y\r\n");
    // Clears the record, then loads again through the same preferences and host.
    m_settings = Settings {};
    m_preferences.load();
    expectRecord(47, 23, "x y");
}

TEST_F(PreferencesTest, defaultNameIsOpenedInTheWorkingFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    // Without a path, the constructor uses kPreferencesFileName in the working folder at the time
    // load runs.
    Preferences preferences(m_settings, m_host);

    preferences.load();
    // Restored before the check, so that a failing expectation does not leave later tests in the
    // temporary folder.
    QDir::setCurrent(before);

    // A first start in that folder created the file there, in the created layout with the
    // defaults.
    EXPECT_EQ(readBytes(path()), "47,23,\"a\"\r\n");
}

} // namespace
} // namespace glossmill
