// OpenPref and ExitPref against a real file in a temporary folder, with the
// settings window behind them and the end of the process recorded.
#include "settings/preferences.h"

#include "settings/preferences_format.h"
#include "settings/process_end.h"
#include "settings/settings.h"
#include "settings/settings_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace glossmill {
namespace {

std::optional<std::string> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    std::string path() const
    {
        return m_folder.filePath(QString::fromLatin1(kPreferencesFileName)).toStdString();
    }

    std::string boxTexts() const
    {
        frmSettings& window = m_host.window();
        return (window.txtCutNumber()->text() + u'|' + window.txtLength()->text() + u'|'
            + window.txtSpace()->text())
            .toStdString();
    }

    void expectRecord(int cutNumber, int cutLength, const std::string& spaceSymbol) const
    {
        EXPECT_EQ(m_settings.cutNumber, cutNumber);
        EXPECT_EQ(m_settings.cutLength, cutLength);
        EXPECT_EQ(m_settings.spaceSymbol, spaceSymbol);
    }

    QTemporaryDir m_folder;
    Settings m_settings;
    mutable SettingsWindowHost m_host {m_settings, [] {}};
    RecordingProcessEnd m_end;
    Preferences m_preferences {m_settings, m_host, m_end, path()};
};

TEST_F(PreferencesTest, openMissingFile_setsDefaultsCreatesFileAndLoadsWindowHidden)
{
    m_preferences.OpenPref();

    expectRecord(47, 23, "a");
    EXPECT_EQ(readBytes(path()), std::string("\x34\x37\x2C\x32\x33\x2C\x22\x61\x22\x0D\x0A"));
    ASSERT_TRUE(m_host.isLoaded());
    EXPECT_FALSE(m_host.window().isVisible());
    EXPECT_EQ(boxTexts(), "47|23|a");
}

struct ReadableFile {
    const char* name;
    std::string bytes;
    int cutNumber;
    int cutLength;
    std::string spaceSymbol;
    std::string boxes;
};

void PrintTo(const ReadableFile& file, std::ostream* out)
{
    *out << file.name;
}

class OpenReadableFileTest : public PreferencesTest,
                             public ::testing::WithParamInterface<ReadableFile> { };

TEST_P(OpenReadableFileTest, fillsRecordAndBoxes_leavesFileAlone)
{
    const ReadableFile& file = GetParam();
    writeBytes(path(), file.bytes);

    m_preferences.OpenPref();

    expectRecord(file.cutNumber, file.cutLength, file.spaceSymbol);
    ASSERT_TRUE(m_host.isLoaded());
    EXPECT_FALSE(m_host.window().isVisible());
    EXPECT_EQ(boxTexts(), file.boxes);
    EXPECT_EQ(readBytes(path()), file.bytes);
}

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
    [](const auto& info) { return std::string(info.param.name); });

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

TEST_P(OpenUnreadableFileTest, setsDefaults_leavesFileAndWindowAlone)
{
    writeBytes(path(), GetParam().bytes);

    m_preferences.OpenPref();

    expectRecord(47, 23, "a");
    EXPECT_FALSE(m_host.isLoaded());
    EXPECT_EQ(readBytes(path()), GetParam().bytes);
    // Its first load shows the defaults.
    EXPECT_EQ(boxTexts(), "47|23|a");
}

INSTANTIATE_TEST_SUITE_P(Files, OpenUnreadableFileTest,
    ::testing::Values(UnreadableFile {"empty", ""},
        UnreadableFile {"firstFieldAbove", "40000,4,\"e\"\r\n"},
        UnreadableFile {"firstFieldBelow", "-40000,4,\"e\"\r\n"},
        UnreadableFile {"secondFieldAbove", "13,32768,\"e\"\r\n"},
        UnreadableFile {"endsAfterTwoFields", "13,4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, openFolderNamedLikeTheFile_setsDefaultsAndKeepsFolder)
{
    std::filesystem::create_directory(path());

    m_preferences.OpenPref();

    expectRecord(47, 23, "a");
    EXPECT_FALSE(m_host.isLoaded());
    EXPECT_TRUE(std::filesystem::is_directory(path()));
}

TEST_F(PreferencesTest, emptyFile_staysEmptyUntilExitWritesSavedLayout)
{
    writeBytes(path(), "");
    m_preferences.OpenPref();
    EXPECT_EQ(readBytes(path()), "");

    m_preferences.ExitPref();

    const std::optional<std::string> saved = readBytes(path());
    ASSERT_TRUE(saved);
    EXPECT_NE(*saved, createdLayout(PreferenceValues {}));
    EXPECT_EQ(parsePreferences(*saved), (PreferenceValues {47, 23, "a"}));
    EXPECT_EQ(m_end.count(), 1);
}

TEST_F(PreferencesTest, fileThatCannotBeCreated_startsWithDefaultsAndExitStillEnds)
{
    const std::string unreachable
        = m_folder.filePath("no such folder/").toStdString() + kPreferencesFileName;
    Preferences preferences(m_settings, m_host, m_end, unreachable);

    preferences.OpenPref();
    expectRecord(47, 23, "a");
    EXPECT_EQ(boxTexts(), "47|23|a");

    preferences.ExitPref();
    EXPECT_EQ(m_end.count(), 1);
    EXPECT_FALSE(std::filesystem::exists(unreachable));
}

TEST_F(PreferencesTest, exit_writesOnceThenEnds_andNextStartReadsItBack)
{
    m_preferences.OpenPref();
    m_settings.cutNumber = -5;
    m_settings.cutLength = 4;
    m_settings.spaceSymbol = "e";

    m_preferences.ExitPref();
    const std::optional<std::string> saved = readBytes(path());
    m_settings.cutNumber = 99;
    m_preferences.ExitPref();

    EXPECT_EQ(m_end.count(), 1);
    EXPECT_EQ(readBytes(path()), saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rfind("-5", 0), 0u) << *saved;

    Settings nextRun;
    SettingsWindowHost nextHost(nextRun, [] {});
    RecordingProcessEnd nextEnd;
    Preferences(nextRun, nextHost, nextEnd, path()).OpenPref();
    EXPECT_EQ(nextRun.cutNumber, -5);
    EXPECT_EQ(nextRun.cutLength, 4);
    EXPECT_EQ(nextRun.spaceSymbol, "e");
}

TEST_F(PreferencesTest, exit_savesWhatWasTypedIntoTheWindow)
{
    m_preferences.OpenPref();
    m_host.window().txtSpace()->setText(QStringLiteral(" x,y"));

    m_preferences.ExitPref();

    Settings nextRun;
    SettingsWindowHost nextHost(nextRun, [] {});
    RecordingProcessEnd nextEnd;
    Preferences(nextRun, nextHost, nextEnd, path()).OpenPref();
    EXPECT_EQ(nextRun.spaceSymbol, "x");
}

TEST_F(PreferencesTest, defaultName_isOpenedInTheWorkingFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    Preferences preferences(m_settings, m_host, m_end);

    preferences.OpenPref();
    QDir::setCurrent(before);

    EXPECT_EQ(readBytes(path()), "47,23,\"a\"\r\n");
}

} // namespace
} // namespace glossmill
