// A cut-up from the command line is the cut-up the window's scissors make:
// given the same text, settings and draws, the text filter and a click leave
// the same text. The settings come from the same places: the preferences file
// in the working folder, the count box's starting value, or what the boxes hold.
#include "mainwindow/testing/window_fixture.h"

#include "commandline/text_filter.h"
#include "documentbox/document_box.h"
#include "engine/memory_edit_buffer.h"
#include "engine/testing/scripted_draws.h"
#include "full/full_edition.h"

#include <QLineEdit>

namespace glossmill::testing {
namespace {

// Longer than 3334 characters, so that every big pick lies inside it; CR LF and
// lone LF line breaks, and letters beyond the BMP.
std::u32string draft()
{
    static const std::u32string words[] = {U"the", U"cut", U"up", U"method", U"a", U"Zürich",
        U"page", U"scissors", U"of", U"rearranged", U"\U0001F600", U"text"};
    std::u32string text;
    for (std::size_t i = 0; text.size() < 4000; ++i) {
        text += words[(i * 7) % std::size(words)];
        text += i % 9 == 8 ? U"\r\n" : i % 13 == 12 ? U"\n" : U" ";
    }
    return text;
}

class FilterMatchesWindowTest : public WindowFixture { };

TEST_F(FilterMatchesWindowTest, aFilterRunAndAClickWithTheSameDrawsLeaveTheSameText)
{
    struct Case {
        const char* name;
        CutUpMode mode;
        std::optional<std::string> preferences; // in the working folder; nullopt: none
        FilterOptions options; // the filter's options; the window's boxes get the same
    };
    const Case cases[] = {
        {"whole words at the count box's start", CutUpMode::Words, {}, {.mode = CutUpMode::Words}},
        {"whole words with a count", CutUpMode::Words, {}, {.mode = CutUpMode::Words, .count = 7}},
        {"mash without a preferences file", CutUpMode::Mash, {}, {.mode = CutUpMode::Mash}},
        {"mash with the preferences file's numbers", CutUpMode::Mash, " 6  3 x\r\n",
            {.mode = CutUpMode::Mash}},
        {"mash with a ratio the mash runs as 1", CutUpMode::Mash, "5,0,\"a\"\r\n",
            {.mode = CutUpMode::Mash}},
        {"mash with count and ratio given", CutUpMode::Mash, " 6  3 x\r\n",
            {.mode = CutUpMode::Mash, .count = 4, .ratio = 2}},
    };
    for (const Case& c : cases) {
        QFile::remove(path(QString::fromLatin1(kPreferencesFileName)));
        if (c.preferences)
            writeBytes(path(QString::fromLatin1(kPreferencesFileName)), *c.preferences);
        // Before the window: it creates the file when there is none.
        const FilterSettings settings = filterSettings(c.options);
        ScriptedState filterDraws(cyclingDraws());
        MemoryEditBuffer filtered(draft());
        const std::u32string_view refusal = cutUpInPlace(filtered, settings, filterDraws.state);

        open(fullEdition(), cyclingDraws());
        documentBox().setExactText(draft());
        if (c.options.count)
            wordCountBox().setText(QString::number(*c.options.count));
        if (c.options.count && c.mode == CutUpMode::Mash)
            settingsBox("txtCutNumber").setText(QString::number(*c.options.count));
        if (c.options.ratio)
            settingsBox("txtLength").setText(QString::number(*c.options.ratio));
        click(c.mode == CutUpMode::Mash ? "CmdCut" : "cmdcut2");

        EXPECT_TRUE(refusal.empty()) << c.name;
        EXPECT_EQ(documentBox().exactText(), filtered.text()) << c.name;
        EXPECT_NE(filtered.text(), draft()) << c.name;
        EXPECT_EQ(state().cutUp.passIndex, settings.count + 1) << c.name;
    }
}

TEST_F(FilterMatchesWindowTest, aShortTextGetsTheMessageTheWindowShows)
{
    for (const std::u32string& text :
        {std::u32string(), std::u32string(U"Twenty-one characters")}) {
        ScriptedState filterDraws(cyclingDraws());
        MemoryEditBuffer filtered(text);
        const std::u32string_view refusal
            = cutUpInPlace(filtered, {CutUpMode::Words, 13, 0}, filterDraws.state);

        open(fullEdition(), cyclingDraws());
        documentBox().setExactText(text);
        click("cmdcut2");
        EXPECT_EQ(documentBox().exactText(), refusal);
    }
}

} // namespace
} // namespace glossmill::testing
