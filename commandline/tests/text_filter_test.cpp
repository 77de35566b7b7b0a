// The numbers a filter run takes from its options and from the preferences
// file, and what it refuses, without starting a program.
#include "commandline/text_filter.h"

#include "engine/cut_up.h"
#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "textfiles/testing/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glossmill {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

// Concatenates piece the given number of times; zero or fewer times gives an empty string.
std::u32string repeated(std::u32string_view piece, int times)
{
    std::u32string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Given options win field by field. For the mash, the missing ones come from the preferences file,
// and 47 and 23 are used when the file is missing, empty or holds a number that does not fit, such
// as 40000 beyond int16. A ratio of 0 from the file is kept as it is. Whole words never read the
// file and start from kStartWordCount.
TEST(TextFilterTest, settingsComeFromTheOptionsThenThePreferencesFileAsTheWindowReadsIt)
{
    struct Case {
        const char* name;
        std::optional<std::string> preferences; // the file's bytes; nullopt: no file
        FilterOptions options;
        std::int16_t count;
        std::int16_t ratio;
    };
    const FilterOptions mash {.mode = CutUpMode::Mash};
    const FilterOptions words {.mode = CutUpMode::Words};
    const Case cases[] = {
        {"mash without a file", std::nullopt, mash, 47, 23},
        {"mash with the created layout", "13,4,\"e\"\r\n", mash, 13, 4},
        {"mash with the saved layout", " 100  7 x\r\n", mash, 100, 7},
        {"mash with a Windows-1252 symbol", "-5,3,\xE9\r\n", mash, -5, 3},
        // The window keeps such a ratio and the mash runs it as 1.
        {"mash with a ratio the mash cannot use", "5,0,\"a\"\r\n", mash, 5, 0},
        {"mash with a number out of range", "40000,4,\"e\"\r\n", mash, 47, 23},
        {"mash with an empty file", "", mash, 47, 23},
        {"mash with the count given", "13,4,\"e\"\r\n", {.mode = CutUpMode::Mash, .count = 2}, 2,
            4},
        {"mash with the ratio given", "13,4,\"e\"\r\n", {.mode = CutUpMode::Mash, .ratio = 9}, 13,
            9},
        {"whole words start at the count box's 13", "13,4,\"e\"\r\n", words, 13, 0},
        {"whole words with the count given", std::nullopt, {.mode = CutUpMode::Words, .count = -1},
            -1, 0},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so no case finds an earlier case's file.
        const TemporaryFolder folder;
        const std::string path = folder.path("cutup Preferences.dat");
        if (c.preferences)
            writeBytes(path, *c.preferences);

        const FilterSettings settings = filterSettings(c.options, path);
        EXPECT_EQ(settings.mode, c.options.mode) << c.name;
        EXPECT_EQ(settings.count, c.count) << c.name;
        // Only the mash has a ratio; whole words leave it at 0.
        if (c.options.mode == CutUpMode::Mash) {
            EXPECT_EQ(settings.ratio, c.ratio) << c.name;
        }
        // Read only: never created, never rewritten.
        EXPECT_EQ(readBytes(path), c.preferences) << c.name;
    }
}

// A folder where the file should be cannot be read as one, so the mash gets its defaults, 47 and
// 23.
TEST(TextFilterTest, aFolderAsThePreferencesFileGivesTheDefaults)
{
    const TemporaryFolder folder;
    std::filesystem::create_directory(folder.path("cutup Preferences.dat"));
    const FilterSettings settings
        = filterSettings({.mode = CutUpMode::Mash}, folder.path("cutup Preferences.dat"));
    EXPECT_EQ(settings.count, 47);
    EXPECT_EQ(settings.ratio, 23);
}

// A text of length 0 gets the empty message, and lengths 1 to 22 get the short message. CR LF
// counts as two characters, so 11 line breaks (22) are refused and one more character (23) is cut
// up. A refused text is left unchanged and takes no draw. An accepted one keeps exactly the same
// characters, only moved, in both modes.
TEST(TextFilterTest, refusesEmptyAndShortTextsWithTheWindowsMessagesAndNoDraw)
{
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string_view refusal;
    };
    const Case cases[] = {
        {"empty", U"", kEmptyDocumentMessage},
        {"one character", U"x", kShortDocumentMessage},
        {"22 characters", std::u32string(22, U'x'), kShortDocumentMessage},
        {"11 CR LF line breaks are 22 characters", repeated(U"\r\n", 11), kShortDocumentMessage},
        {"the same and one more", repeated(U"\r\n", 11) + U"x", U""},
        {"23 characters", std::u32string(23, U'x'), U""},
    };
    for (const Case& c : cases) {
        for (CutUpMode mode : {CutUpMode::Words, CutUpMode::Mash}) {
            // A fresh script for each mode, so drawsTaken counts only this run's draws.
            testing::ScriptedState s(testing::pickDraws({{2, 5}, {3, 1}, {1, 9}}));
            MemoryEditBuffer text(c.text);
            // An empty view means the text was accepted and cut up.
            const std::u32string_view refusal = cutUpInPlace(text, {mode, 3, 4}, s.state);
            EXPECT_EQ(refusal, c.refusal) << c.name;
            if (!c.refusal.empty()) {
                EXPECT_EQ(text.text(), c.text) << c.name;
                EXPECT_EQ(s.drawsTaken(), 0u) << c.name;
            } else {
                EXPECT_EQ(testing::sortedCharacters(text.text()), testing::sortedCharacters(c.text))
                    << c.name;
            }
        }
    }
}

} // namespace
} // namespace glossmill
