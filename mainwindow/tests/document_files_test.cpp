// Open, Save and Save As in the main window: the document format both ways, the
// name that Save writes to, what the dialogs are shown and propose, and every
// failure with its warning, leaving the files as they were.
#include "mainwindow/testing/test_edition.h"
#include "mainwindow/testing/window_fixture.h"

#include "documentbox/document_box.h"
#include "mainwindow/document_files.h"
#include "textfiles/document_format.h"
#include "textfiles/testing/file_bytes.h"
#include "textfiles/testing/file_size_limit.h"
#include "textfiles/testing/scripted_writes.h"
#include "textfiles/text_file.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

namespace glossmill::testing {
namespace {

// Titles of the two warning kinds: every failed Open shows the first, and every failed Save or
// Save As shows the second, whichever of the commands' buttons or menu items ran it.
const QString kOpenTitle = QStringLiteral("Error Opening File");
const QString kSaveTitle = QStringLiteral("Error Saving File");
// The name Save writes to while no file has been chosen. The trailing blank is part of the name,
// so the tests also check that no file of the same name without the blank appears.
const QString kQuickSaveName = QStringLiteral("file 1.txt ");

// Drives the main window's file commands as a user would. A dialog answer is queued first, then
// the command is run. Checks then read back the box's exact text, the current path, the folder's
// entries and the shown warnings.
class DocumentFileTest : public WindowFixture {
protected:
    // Queues one answer for the next file dialog, then runs an Open command. std::nullopt stands
    // for Cancel. The answer must be queued before the command, because the command shows the
    // dialog while it runs.
    void openAs(std::optional<QString> answer, const char* command = "imgOpen")
    {
        dialog.answers.push_back(std::move(answer));
        clickOrTrigger(command);
    }

    // Like openAs, but for a Save As command. The default is the picture button for Save As, as
    // the round-trip table pairs it.
    void saveAs(std::optional<QString> answer, const char* command = "Image1")
    {
        dialog.answers.push_back(std::move(answer));
        clickOrTrigger(command);
    }

    // Save shows no dialog, so nothing is queued; any answer left in the queue would go to the
    // next Open or Save As.
    void save(const char* command = "cmdSave") { clickOrTrigger(command); }

    // A command is either a QAction of that object name, which is triggered, or otherwise a
    // widget, which is clicked. This lets the same helpers serve both the picture buttons and the
    // menu items.
    void clickOrTrigger(const char* command)
    {
        if (window().findChild<QAction*>(QString::fromLatin1(command)))
            trigger(command);
        else
            click(command);
    }

    // Compares as UTF-32 code points, so a lone CR, a NUL or an emoji counts as exactly one
    // character in the checks.
    std::u32string text() { return documentBox().exactText(); }

    void setText(std::u32string_view text) { documentBox().setExactText(text); }

    // Every entry of the working folder, hidden ones included, with the bytes
    // of each small file: a failed command must leave all of it as it was.
    std::map<QString, std::string> folderState() const
    {
        // A std::map keeps entries sorted by name, so two snapshots compare equal whatever order
        // the directory listing returns them in.
        std::map<QString, std::string> state;
        const QDir folder(path({}));
        // Hidden and System bring in dot-files and special entries such as named pipes.
        // NoDotAndDotDot leaves out . and .., which never change.
        const auto filters = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QFileInfo& entry : folder.entryInfoList(filters)) {
            // Folders and other non-regular entries are recorded by kind only, since reading a
            // named pipe would wait for a writer. Files over 1 MiB (1 << 20 = 1048576 bytes) are
            // recorded by their size alone, so a change of size still shows.
            if (entry.isDir())
                state[entry.fileName()] = "<folder>";
            else if (!entry.isFile())
                state[entry.fileName()] = "<not a regular file>";
            else if (entry.size() > (1 << 20))
                state[entry.fileName()] = "<" + std::to_string(entry.size()) + " bytes>";
            else
                state[entry.fileName()] = readBytes(entry.absoluteFilePath());
        }
        return state;
    }
};

// Runs the same open–save round trip twice, once with the picture buttons and once with the menu
// items. Each Save wraps the text the box holds, and Open keeps that wrapping as text.
TEST_F(DocumentFileTest, eachRoundTripAddsTheQuotesAndLineBreakOfTheFormat)
{
    struct Commands {
        const char* name;
        const char* open;
        const char* save;
        const char* saveAs;
    };
    // Each row names the Open, Save and Save As commands of one set; name doubles as the file name
    // and as the label on failures.
    const Commands rows[] = {{"pictures", "imgOpen", "cmdSave", "Image1"},
        {"menu items", "mnuOpen", "MnuSave", "MnuSaveas"}};
    for (const Commands& c : rows) {
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".txt");
        // Each row starts from a freshly opened window, so the second row does not inherit the
        // first row's current path or undo history.
        open(testEdition());
        setText(U"ab");

        saveAs(name, c.saveAs);
        // The bytes Save As wrote are those that the Open below reads back as the quoted text
        // followed by CR LF.
        EXPECT_EQ(readBytes(name), "\x22\x61\x62\x22\x0D\x0A") << c.name;

        setText(U"something else");
        // Reading back does not strip the format: the quotes and the line break become part of the
        // text in the box.
        openAs(name, c.open);
        EXPECT_EQ(text(), U"\"ab\"\r\n") << c.name;
        // After an open, the selection starts at the first character.
        EXPECT_EQ(documentBox().exactSelection().start, 0) << c.name;
        // Opening starts a fresh undo history: Ctrl+Z cannot bring back what
        // the box held before.
        EXPECT_FALSE(documentBox().document()->isUndoAvailable()) << c.name;
        // Undo after an open changes nothing, which confirms the previous text is gone from the
        // history.
        documentBox().undoStep();
        EXPECT_EQ(text(), U"\"ab\"\r\n") << c.name;

        // Save writes to the name chosen by Open and wraps the box's text again, so the file now
        // holds the quotes twice, nested.
        save(c.save);
        EXPECT_EQ(readBytes(name), "\x22\x22\x61\x62\x22\x0D\x0A\x22\x0D\x0A") << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name;
    }
}

TEST_F(DocumentFileTest, savesTheTextUnchangedAsUtf8AndReadsItBackWhole)
{
    struct Case {
        const char* name;
        std::u32string text;
        std::string bytes;
    };
    // The text is put between a leading quote and a closing quote followed by CR LF. Inner quotes
    // are not escaped and line breaks are not changed, so "say "hi" "" ends with two quotes in a
    // row. The empty text still gives quote, quote, CR LF.
    const Case cases[] = {
        {"empty", U"", "\"\"\r\n"},
        {"double quotes", U"say \"hi\" \"", "\"say \"hi\" \"\"\r\n"},
        {"letters outside ascii and an emoji", U"Zwölf Äpfel 🦊 naïve",
            "\"Zw\xC3\xB6lf \xC3\x84pfel \xF0\x9F\xA6\x8A na\xC3\xAFve\"\r\n"},
        {"every kind of line break", U"a\r\nb\rc\nd\r\n\r\n", "\"a\r\nb\rc\nd\r\n\r\n\"\r\n"},
    };
    for (const Case& c : cases) {
        open(testEdition());
        setText(c.text);
        saveAs(QStringLiteral("doc.txt"));
        EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), c.bytes) << c.name;

        setText(U"other");
        openAs(QStringLiteral("doc.txt"));
        // Opening gives the saved text back whole, with the wrapping from the save added around
        // it.
        EXPECT_EQ(text(), U"\"" + c.text + U"\"\r\n") << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name;
    }
}

TEST_F(DocumentFileTest, opensAnyFileAsItsExactCharacters)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string text;
    };
    // Open chooses the decoding by content. Bytes that are not UTF-8 fall back to windows-1252.
    // Valid UTF-8 sequences stay UTF-8 even beside one stray byte, which alone takes the fallback.
    // A byte-order mark selects UTF-16. The 8-byte length keeps the NULs that a C string would
    // stop at.
    const Case cases[] = {
        {"no bytes at all", "", U""},
        {"windows-1252", "\x93H\xE9\x94", U"\u201CH\u00E9\u201D"},
        {"utf-8 with one stray byte keeps its utf-8", "Zw\xC3\xB6lf \xE9t\xC3\xA9",
            U"Zw\u00F6lf \u00E9t\u00E9"},
        {"utf-16 with its byte-order mark", std::string("\xFF\xFEU\0T\0\xE9\0", 8), U"UT\u00E9"},
        {"lone LF and lone CR", "a\nb\rc\r\n\n", U"a\nb\rc\r\n\n"},
        {"no quotes of the format", "plain", U"plain"},
        {"utf-8 emoji", "\xF0\x9F\xA6\x8A!", U"🦊!"},
    };
    for (const Case& c : cases) {
        open(testEdition());
        writeBytes(path(QStringLiteral("in.txt")), c.bytes);
        openAs(QStringLiteral("in.txt"));
        EXPECT_EQ(text(), c.text) << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name;
    }
}

// Tracks the current path through each kind of open, save and cancel. It then checks that Save
// writes exactly where that path points, or to the quick-save name when it is empty.
TEST_F(DocumentFileTest, currentPathFollowsEachCommandAndSaveWritesThere)
{
    // x.txt lets opens succeed. The folder is an existing entry that Open refuses.
    writeBytes(path(QStringLiteral("x.txt")), "X");
    QDir(path({})).mkdir(QStringLiteral("folder"));
    struct Case {
        const char* name;
        std::function<void()> steps;
        QString currentPath;
    };
    // An open of a missing file still adopts its name. A cancelled open clears the name. An open
    // that refuses an existing entry keeps the previous name. A cancelled or failed Save As keeps
    // it too, and so does New.
    const Case cases[] = {
        {"at start", [] {}, QString()},
        {"after an open", [this] { openAs(QStringLiteral("x.txt")); }, QStringLiteral("x.txt")},
        {"after an open that failed to read",
            [this] { openAs(QStringLiteral("created by save.txt")); },
            QStringLiteral("created by save.txt")},
        {"after a cancelled open",
            [this] {
                openAs(QStringLiteral("x.txt"));
                openAs(std::nullopt);
            },
            QString()},
        {"after an open that refused an existing file",
            [this] {
                openAs(QStringLiteral("x.txt"));
                openAs(QStringLiteral("folder"));
            },
            QStringLiteral("x.txt")},
        {"after a cancelled save as",
            [this] {
                openAs(QStringLiteral("x.txt"));
                saveAs(std::nullopt);
            },
            QStringLiteral("x.txt")},
        {"after a save as", [this] { saveAs(QStringLiteral("y.txt")); }, QStringLiteral("y.txt")},
        {"after a save as that could not create its file",
            [this] {
                openAs(QStringLiteral("x.txt"));
                saveAs(QStringLiteral("no folder/y.txt"));
            },
            QStringLiteral("x.txt")},
        {"after new",
            [this] {
                openAs(QStringLiteral("x.txt"));
                trigger("MnuNew");
            },
            QStringLiteral("x.txt")},
    };
    // Removing the quick-save file first means the byte check below can only pass if this case's
    // Save wrote it.
    for (const Case& c : cases) {
        QFile::remove(path(kQuickSaveName));
        open(testEdition());
        c.steps();
        EXPECT_EQ(currentPath(), c.currentPath) << c.name;

        setText(U"saved");
        save();
        // For example, "created by save.txt" was adopted by the open that failed to read it, so
        // Save now creates that file; "at start" writes the quick-save name.
        const QString written = c.currentPath.isEmpty() ? kQuickSaveName : c.currentPath;
        EXPECT_EQ(readBytes(path(written)), "\"saved\"\r\n") << c.name;
        // After a successful Save, the current path is the file written, including the quick-save
        // name when none was set.
        EXPECT_EQ(currentPath(), written) << c.name;
    }
}

// Open refuses a file that is there but cannot be shown (too large, not a
// regular file, not readable). The next Save must not replace it with the text
// that is still in the box: it writes where it would have written before.
TEST_F(DocumentFileTest, saveNeverOverwritesAFileThatOpenRefused)
{
    writeBytes(path(QStringLiteral("x.txt")), "X");
    {
        QFile large(path(QStringLiteral("novel.txt")));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        // Makes the file one byte larger than kMaxDocumentBytes, so Open refuses it as too large.
        ASSERT_TRUE(large.resize(static_cast<qint64>(kMaxDocumentBytes) + 1));
    }
    // The raw POSIX calls use relative names. They rely on the working directory being the folder
    // that path() names, as folderState's comparisons also assume.
    ASSERT_EQ(::mkfifo("pipe", 0666), 0);
    std::vector<QString> refused = {QStringLiteral("novel.txt"), QStringLiteral("pipe")};
    if (::geteuid() != 0) { // root may read any file
        writeBytes(path(QStringLiteral("write only.txt")), "secret");
        // Mode 0200 gives only the owner write permission, so opening the file for reading fails.
        ASSERT_EQ(::chmod("write only.txt", 0200), 0);
        refused.push_back(QStringLiteral("write only.txt"));
    }
    for (const QString& name : refused) {
        // Without an earlier open, Save must fall back to the quick-save name. With x.txt opened
        // first, Save must go to x.txt; neither may go to the refused file.
        for (const bool openedBefore : {false, true}) {
            QFile::remove(path(kQuickSaveName));
            // x.txt is rewritten each pass because the previous pass's Save replaced it.
            writeBytes(path(QStringLiteral("x.txt")), "X");
            const auto before = folderState();
            open(testEdition());
            if (openedBefore)
                openAs(QStringLiteral("x.txt"));
            openAs(name);
            // The refused open gives exactly one warning. It is cleared so that Save can be
            // checked for showing none of its own.
            ASSERT_EQ(messages.shown.size(), 1u) << name.toStdString();
            messages.shown.clear();

            save();

            const QString expected = openedBefore ? QStringLiteral("x.txt") : kQuickSaveName;
            EXPECT_EQ(currentPath(), expected) << name.toStdString();
            auto after = folderState();
            // Compared through folderState, because the named pipe and the oversized file cannot
            // be read back as bytes.
            EXPECT_EQ(after[name], before.at(name)) << name.toStdString();
            // documentBytes gives the format's encoding of the box's text, which is what the Save
            // must have written.
            EXPECT_EQ(readBytes(path(expected)), documentBytes(text())) << name.toStdString();
            EXPECT_TRUE(messages.shown.empty()) << name.toStdString();
        }
    }
}

// The dialog names a file whose name is not valid UTF-8 with U+FFFD in place of
// each such byte, as Qt does; Open, Save and Save As still reach that file and
// create no second one.
TEST_F(DocumentFileTest, namesThatAreNotUtf8ReachTheirFile)
{
    const std::string folder = path({}).toStdString();
    const std::string bytesName = "caf\xE9.txt";
    // Qt's decoding of the raw name, as the dialog would return it. The bytes on disk are kept in
    // bytesName and are never rebuilt from the shown name.
    const QString shown = QFile::decodeName(QByteArray::fromStdString(bytesName));
    // The test only means something if the decoding did replace a byte; otherwise the shown name
    // would already be the real one.
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
    // The file is written through std::string paths, so the raw byte reaches the file system
    // unchanged.
    testing::writeBytes(folder + "/" + bytesName, "Zw\xC3\xB6lf");
    // Lists the raw entry names with std::filesystem, which does not decode them. Sorting makes
    // the comparison independent of listing order.
    const auto names = [&folder] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // Only the non-UTF-8 file and the preferences file are present. A file created under the shown
    // name, with U+FFFD in it, would appear here as a third entry.
    const std::vector<std::string> expected = {"caf\xE9.txt", "cutup Preferences.dat"};

    open(testEdition());
    openAs(shown);
    EXPECT_EQ(text(), U"Zw\u00F6lf");
    // The current path keeps the shown name, so later Saves must map it back to the raw file each
    // time.
    EXPECT_EQ(currentPath(), shown);

    setText(U"saved");
    save();
    EXPECT_EQ(testing::readBytes(folder + "/" + bytesName), "\"saved\"\r\n");

    setText(U"saved as");
    saveAs(shown);
    EXPECT_EQ(testing::readBytes(folder + "/" + bytesName), "\"saved as\"\r\n");
    // A full path built on the shown name reaches the same raw file as the bare name does.
    saveAs(path({}) + QStringLiteral("/") + shown);
    EXPECT_EQ(testing::readBytes(folder + "/" + bytesName), "\"saved as\"\r\n");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(names(), expected);

    // Two names that show alike: which one was meant cannot be told.
    testing::writeBytes(folder + "/caf\xE8.txt", "other");
    // Both raw names decode to the same shown name, so Open warns and leaves the box as it was.
    openAs(shown);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Error Number 52"));
    EXPECT_EQ(text(), U"saved as");
    // Save As under the ambiguous name writes to neither file; the byte checks below prove both
    // are untouched.
    saveAs(shown);
    EXPECT_EQ(testing::readBytes(folder + "/" + bytesName), "\"saved as\"\r\n");
    EXPECT_EQ(testing::readBytes(folder + "/caf\xE8.txt"), "other");
}

// Opening a UTF-8 file and saving it unedited writes a quote, the file's exact
// bytes, a quote and CR LF, whatever characters it holds.
TEST_F(DocumentFileTest, anUneditedUtf8FileIsSavedAsItsExactBytesInQuotes)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case holds characters that a decode-and-encode could change: a leading byte-order mark,
    // U+FEFF, NUL, every kind of line break, and Unicode separators. The NUL case sets its length
    // explicitly so the string keeps the byte.
    const Case cases[] = {
        {"plain", "text"},
        {"byte-order mark at the start", "\xEF\xBB\xBFtext"},
        {"U+FEFF inside and at the end",
            "a\xEF\xBB\xBF"
            "b\xEF\xBB\xBF"},
        {"NUL", std::string("a\0b", 3)},
        {"lone CR, lone LF, CR LF", "a\rb\nc\r\n\n\r"},
        {"line and paragraph separators",
            "a\xE2\x80\xA8"
            "b\xE2\x80\xA9"},
        {"quotes of the format already there", "\"ab\"\r\n"},
        {"letters and emoji", "Zw\xC3\xB6lf \xF0\x9F\xA6\x8A \xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        writeBytes(path(QStringLiteral("in.txt")), c.bytes);
        open(testEdition());
        openAs(QStringLiteral("in.txt"));
        save();
        // The expected file is just the original bytes between the format's quotes with CR LF
        // after them. Nothing is stripped, added or normalised.
        EXPECT_EQ(readBytes(path(QStringLiteral("in.txt"))), "\"" + c.bytes + "\"\r\n") << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name;
    }
}

TEST_F(DocumentFileTest, saveWithoutANameWritesTheDefaultNameWithItsTrailingBlank)
{
    open(testEdition());
    setText(U"ab");
    // Triggers the Save menu entry directly, with no file ever chosen.
    trigger("MnuSave");
    EXPECT_EQ(currentPath(), kQuickSaveName);
    EXPECT_EQ(readBytes(path(kQuickSaveName)), "\"ab\"\r\n");
    // The name without the trailing blank must not be created in place of the real one.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("file 1.txt"))));
    // No dialog appeared, because Save never asks for a name.
    EXPECT_TRUE(dialog.proposedNames.empty());
    // The caption is unchanged; only a successful Save As changes it.
    EXPECT_EQ(window().windowTitle(), testEdition().caption);
}

TEST_F(DocumentFileTest, saveAsProposesTheNameLastChosenInEitherDialog)
{
    writeBytes(path(QStringLiteral("x.txt")), "X");
    struct Case {
        const char* name;
        std::function<void()> steps;
        QString proposed;
    };
    // The proposal is the last name chosen in either dialog, even when the open or save with it
    // failed. A cancelled Open clears it, a cancelled Save As keeps it, and New followed by a
    // quick save leaves it alone.
    const Case cases[] = {
        {"at start", [] {}, QString()},
        {"after an open", [this] { openAs(QStringLiteral("x.txt")); }, QStringLiteral("x.txt")},
        {"after an open that failed to read", [this] { openAs(QStringLiteral("missing.txt")); },
            QStringLiteral("missing.txt")},
        {"after a cancelled open",
            [this] {
                openAs(QStringLiteral("x.txt"));
                openAs(std::nullopt);
            },
            QString()},
        {"after a save as", [this] { saveAs(QStringLiteral("y.txt")); }, QStringLiteral("y.txt")},
        {"after a cancelled save as",
            [this] {
                openAs(QStringLiteral("x.txt"));
                saveAs(std::nullopt);
            },
            QStringLiteral("x.txt")},
        {"after a save as that failed", [this] { saveAs(QStringLiteral("no folder/y.txt")); },
            QStringLiteral("no folder/y.txt")},
        {"not changed by a quick save",
            [this] {
                openAs(QStringLiteral("x.txt"));
                saveAs(std::nullopt);
                trigger("MnuNew");
                save();
            },
            QStringLiteral("x.txt")},
    };
    for (const Case& c : cases) {
        open(testEdition());
        c.steps();
        // A cancelled Save As serves only to record what the dialog proposes; it leaves the state
        // unchanged.
        saveAs(std::nullopt);
        ASSERT_FALSE(dialog.proposedNames.empty()) << c.name;
        EXPECT_EQ(dialog.proposedNames.back(), c.proposed) << c.name;
        // Cleared so that back() in the next case is that case's own proposal.
        dialog.proposedNames.clear();
    }
}

TEST_F(DocumentFileTest, openShowsAnEmptyNameAndEveryDialogTheTwoFilters)
{
    open(testEdition());
    saveAs(QStringLiteral("y.txt"));
    openAs(std::nullopt, "mnuOpen");
    saveAs(std::nullopt, "MnuSaveas");
    openAs(QStringLiteral("y.txt"));
    // One proposal is recorded per dialog shown: the four entries are Save As, Open, Save As,
    // Open, in order. The Open dialogs propose an empty name even after y.txt was saved.
    ASSERT_EQ(dialog.proposedNames.size(), 4u);
    EXPECT_EQ(dialog.proposedNames[1], QString());
    EXPECT_EQ(dialog.proposedNames[3], QString());
    // The quick-save name ends in a blank and is a text file all the same.
    const std::vector<FileFilter> expected
        = {{"Text Files(*.txt)", "*.txt;*.txt "}, {"All Files(*.*)", "*.*"}};
    // Both dialog kinds get the same two filters, every time.
    for (const auto& filters : dialog.filters)
        EXPECT_EQ(filters, expected);
}

// Runs every step on one window in order, so each expected caption depends on the steps before it.
TEST_F(DocumentFileTest, onlyASuccessfulSaveAsChangesTheCaption)
{
    writeBytes(path(QStringLiteral("x.txt")), "X");
    // After a successful Save As, the caption is the chosen name as typed, followed by a fixed
    // suffix.
    const QString saved = QStringLiteral("first.txt - quorvane.example");
    struct Step {
        const char* name;
        std::function<void()> run;
        QString caption;
    };
    const Step steps[] = {
        {"cancelled save as at start", [this] { saveAs(std::nullopt); }, testEdition().caption},
        {"failed save as at start", [this] { saveAs(QStringLiteral("no folder/a.txt")); },
            testEdition().caption},
        {"open", [this] { openAs(QStringLiteral("x.txt")); }, testEdition().caption},
        {"save", [this] { save(); }, testEdition().caption},
        {"save as", [this] { saveAs(QStringLiteral("first.txt")); }, saved},
        {"open after save as", [this] { openAs(QStringLiteral("x.txt")); }, saved},
        {"new", [this] { trigger("MnuNew"); }, saved},
        {"save after save as", [this] { save("MnuSave"); }, saved},
        {"failed save as", [this] { saveAs(QStringLiteral("no folder/b.txt")); }, saved},
        {"cancelled save as", [this] { saveAs(std::nullopt); }, saved},
        {"save as under a path", [this] { saveAs(path(QStringLiteral("second"))); },
            path(QStringLiteral("second")) + QStringLiteral(" - quorvane.example")},
    };
    open(testEdition());
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(window().windowTitle(), step.caption) << step.name;
    }
    // A name typed without an extension is used as typed.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("second"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("second.txt"))));
}

TEST_F(DocumentFileTest, newThenSaveWritesTheEmptyDocumentToTheCurrentName)
{
    open(testEdition());
    setText(U"ab");
    saveAs(QStringLiteral("doc.txt"));
    // The caption that Save As set; neither New nor Save may change it.
    const QString caption = window().windowTitle();

    // New empties the box but keeps the current name, so the Save that follows writes the empty
    // document over doc.txt.
    trigger("MnuNew");
    EXPECT_EQ(currentPath(), QStringLiteral("doc.txt"));
    EXPECT_EQ(window().windowTitle(), caption);
    click("cmdSave");
    EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), "\x22\x22\x0D\x0A");
    EXPECT_EQ(window().windowTitle(), caption);
}

TEST_F(DocumentFileTest, saveReplacesTheWholeFileAndLeavesNothingElseBehind)
{
    open(testEdition());
    setText(U"a longer first version");
    saveAs(QStringLiteral("doc.txt"));
    // Snapshot after the first save, so repeated saves can be checked for leaving no extra files
    // behind.
    const auto afterFirst = folderState();

    save();
    // Saving the same text again leaves the folder byte for byte as it was.
    EXPECT_EQ(folderState(), afterFirst);

    setText(U"short");
    save();
    // A shorter text replaces the whole file; nothing of the longer first version is left at its
    // end.
    EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), "\"short\"\r\n");
    saveAs(QStringLiteral("doc.txt"));
    EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), "\"short\"\r\n");
    // The entry count is unchanged after Save and after Save As over the same name.
    EXPECT_EQ(folderState().size(), afterFirst.size());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DocumentFileTest, failuresAreShownWithTheirCodesAndReasonsAndChangeNothingElse)
{
    // A single name of 304 characters, longer than common file systems allow, so both opening and
    // creating it fail.
    const QString tooLong = QString(300, u'n') + QStringLiteral(".txt");
    const QString tooLarge = QStringLiteral("large.txt");
    const QString readOnly = QStringLiteral("read only.txt");
    const QString writeOnly = QStringLiteral("write only.txt");
    const QString pipe = QStringLiteral("pipe");
    // Writes an old document, then leaves only read permission for everyone, so Save and Save As
    // over it must fail without changing it.
    const auto makeReadOnly = [](const QString& name) {
        writeBytes(name, "\"old\"\r\n");
        std::filesystem::permissions(name.toStdString(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                | std::filesystem::perms::others_read);
    };
    QDir(path({})).mkdir(QStringLiteral("folder"));
    makeReadOnly(readOnly);
    writeBytes(writeOnly, "\"old\"\r\n");
    // Only the owner may write, so an Open of this file fails unless the test runs as root.
    std::filesystem::permissions(writeOnly.toStdString(), std::filesystem::perms::owner_write);
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0666), 0);
    {
        QFile large(path(tooLarge));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(static_cast<qint64>(kMaxDocumentBytes) + 1));
    }
    // A file too large is reported with a code built from kOtherBase and EFBIG, not a fixed
    // number.
    const QString tooLargeCode = QString::number(file_error::kOtherBase + EFBIG);
    // The detail is the system's reason followed by the full path, even when the user typed a
    // relative name.
    const auto because = [this](const char* reason, const QString& name) {
        return QString::fromLatin1(reason) + QStringLiteral(": ") + path(name);
    };

    enum class Command { Open, SaveAs, Save };
    struct Case {
        const char* name;
        QString startPath; // opened first, so that Save has a name; its own failure is ignored
        Command command;
        QString chosen;
        QString title;
        QString message;
        QString detail;
        QString currentPath;
        std::function<void()> prepare = [] {}; // between opening startPath and the command
    };
    // Open of a missing path adopts the typed name. An Open refused for a folder, pipe or
    // oversized file keeps the previous name. A failed Save As keeps the previous name. A failed
    // Save keeps its own name. A missing path quotes the name as typed in the message; other
    // failures show only a code.
    std::vector<Case> cases = {
        {"open of a missing file", {}, Command::Open, QStringLiteral("missing.txt"), kOpenTitle,
            QStringLiteral(" Path or File does not exist missing.txt"),
            because("No such file or directory", QStringLiteral("missing.txt")),
            QStringLiteral("missing.txt")},
        {"open in a missing folder", {}, Command::Open, QStringLiteral("no folder/a.txt"),
            kOpenTitle, QStringLiteral(" Path or File does not exist no folder/a.txt"),
            because("No such file or directory", QStringLiteral("no folder/a.txt")),
            QStringLiteral("no folder/a.txt")},
        {"open of a path through a file", {}, Command::Open, readOnly + QStringLiteral("/a.txt"),
            kOpenTitle,
            QStringLiteral(" Path or File does not exist ") + readOnly + QStringLiteral("/a.txt"),
            because("Not a directory", readOnly + QStringLiteral("/a.txt")),
            readOnly + QStringLiteral("/a.txt")},
        {"open of a folder", {}, Command::Open, QStringLiteral("folder"), kOpenTitle,
            QStringLiteral("Error Number 75"), because("Is a directory", QStringLiteral("folder")),
            {}},
        {"open of a named pipe", {}, Command::Open, pipe, kOpenTitle,
            QStringLiteral("Error Number 75"), because("Not a regular file", pipe), {}},
        {"open of a name too long", {}, Command::Open, tooLong, kOpenTitle,
            QStringLiteral("Error Number 52"), because("File name too long", tooLong), tooLong},
        {"open of a file too large", {}, Command::Open, tooLarge, kOpenTitle,
            QStringLiteral("Error Number ") + tooLargeCode, because("File too large", tooLarge),
            {}},
        {"open of a file too large after an open", readOnly, Command::Open, tooLarge, kOpenTitle,
            QStringLiteral("Error Number ") + tooLargeCode, because("File too large", tooLarge),
            readOnly},
        {"save as in a missing folder", {}, Command::SaveAs, QStringLiteral("no folder/a.txt"),
            kSaveTitle, QStringLiteral(" Path or File does not exist no folder/a.txt"),
            because("No such file or directory", QStringLiteral("no folder/a.txt")), {}},
        {"save as over a folder", {}, Command::SaveAs, QStringLiteral("folder"), kSaveTitle,
            QStringLiteral("Error Number 75"), because("Is a directory", QStringLiteral("folder")),
            {}},
        {"save as over a read-only file", {}, Command::SaveAs, readOnly, kSaveTitle,
            QStringLiteral("Error Number 75"), because("Permission denied", readOnly), {}},
        {"save as over a named pipe", {}, Command::SaveAs, pipe, kSaveTitle,
            QStringLiteral("Error Number 75"), because("Not a regular file", pipe), {}},
        {"save as of a name too long", {}, Command::SaveAs, tooLong, kSaveTitle,
            QStringLiteral(" Bad File Name or Path "), because("File name too long", tooLong), {}},
        {"save as of a name too long after an open", readOnly, Command::SaveAs, tooLong, kSaveTitle,
            QStringLiteral(" Bad File Name or Path "), because("File name too long", tooLong),
            readOnly},
        {"save in a missing folder", QStringLiteral("no folder/a.txt"), Command::Save, {},
            kSaveTitle, QStringLiteral(" Path or File does not exist no folder/a.txt"),
            because("No such file or directory", QStringLiteral("no folder/a.txt")),
            QStringLiteral("no folder/a.txt")},
        {"save over a read-only file", readOnly, Command::Save, {}, kSaveTitle,
            QStringLiteral("Error Number 75"), because("Permission denied", readOnly), readOnly},
        {"save over what became a folder", QStringLiteral("later folder"), Command::Save, {},
            kSaveTitle, QStringLiteral("Error Number 75"),
            because("Is a directory", QStringLiteral("later folder")),
            QStringLiteral("later folder"), [] { QDir().mkdir(QStringLiteral("later folder")); }},
        {"save over what became a named pipe", QStringLiteral("later pipe"), Command::Save, {},
            kSaveTitle, QStringLiteral("Error Number 75"),
            because("Not a regular file", QStringLiteral("later pipe")),
            QStringLiteral("later pipe"), [] { ::mkfifo("later pipe", 0666); }},
        {"save of a name too long", tooLong, Command::Save, {}, kSaveTitle,
            QStringLiteral(" Bad File Name or Path "), because("File name too long", tooLong),
            tooLong},
    };
    // Root may read any file.
    if (::geteuid() != 0) {
        cases.push_back({"open of a write-only file", {}, Command::Open, writeOnly, kOpenTitle,
            QStringLiteral("Error Number 75"), because("Permission denied", writeOnly), {}});
    }
    // Each case runs in a fresh window. startPath is opened first to give Save a name, then
    // prepare runs, then the text and folder are fixed as the baseline the failing command must
    // not change.
    for (const Case& c : cases) {
        open(testEdition());
        if (!c.startPath.isEmpty())
            openAs(c.startPath);
        c.prepare();
        // Drops warnings from opening startPath, such as the missing "no folder/a.txt" that Save
        // later fails to write.
        messages.shown.clear();
        // Set after any opening, so a failed command must keep exactly this text.
        setText(U"kept");
        const auto before = folderState();

        switch (c.command) {
        case Command::Open:
            openAs(c.chosen);
            break;
        case Command::SaveAs:
            saveAs(c.chosen);
            break;
        case Command::Save:
            save();
            break;
        }

        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].title, c.title) << c.name;
        EXPECT_EQ(messages.shown[0].text, c.message) << c.name;
        EXPECT_EQ(messages.shown[0].detail, c.detail) << c.name;
        // A failure changes nothing but the warning: the box, the current path, the caption and
        // the folder all stay as they were.
        EXPECT_EQ(text(), U"kept") << c.name;
        EXPECT_EQ(currentPath(), c.currentPath) << c.name;
        EXPECT_EQ(window().windowTitle(), testEdition().caption) << c.name;
        EXPECT_EQ(folderState(), before) << c.name;
    }
    // A file of the quick-save name that may not be written stays as it was.
    makeReadOnly(path(kQuickSaveName));
    open(testEdition());
    messages.shown.clear();
    save();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, kSaveTitle);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Error Number 75"));
    // Save has no dialog: the detail says which file it tried to write.
    EXPECT_EQ(messages.shown[0].detail, because("Permission denied", kQuickSaveName));
    EXPECT_EQ(readBytes(path(kQuickSaveName)), "\"old\"\r\n");
}

TEST_F(DocumentFileTest, aDiskThatFillsUpHalfWayLeavesTheOldFileAsItWas)
{
    // The FileSizeLimit below caps file size at 64 KiB. The text is four times that, so every save
    // reaches the cap part-way.
    constexpr rlim_t kRoom = 64 * 1024;
    const std::u32string large(4 * kRoom, U'w');
    struct Case {
        const char* name;
        std::function<void()> prepare; // after doc.txt has been saved
        std::function<void()> save;
        QString currentPath; // the name that the failed save had begun to write
    };
    // A hard-linked file or one behind a symbolic link is written in place; the
    // limit is found before the first byte all the same.
    const Case cases[] = {
        {"save", [] {}, [this] { save(); }, QStringLiteral("doc.txt")},
        {"save as", [] {}, [this] { saveAs(QStringLiteral("other.txt")); },
            QStringLiteral("other.txt")},
        {"save of a hard-linked file",
            [] { std::filesystem::create_hard_link("doc.txt", "doc link.txt"); },
            [this] { save(); }, QStringLiteral("doc.txt")},
        {"save as over a symbolic link",
            [] { std::filesystem::create_symlink("doc.txt", "doc symlink.txt"); },
            [this] { saveAs(QStringLiteral("doc symlink.txt")); },
            QStringLiteral("doc symlink.txt")},
    };
    // other.txt already exists, so the Save As case replaces an existing file rather than creating
    // one.
    writeBytes(path(QStringLiteral("other.txt")), "\"other\"\r\n");
    for (const Case& c : cases) {
        // Removes the links a previous case made, so create_hard_link and create_symlink do not
        // fail on existing names.
        for (const char* link : {"doc link.txt", "doc symlink.txt"})
            QFile::remove(path(QString::fromLatin1(link)));
        open(testEdition());
        setText(U"old");
        // Every case starts from doc.txt saved with the short text "old".
        saveAs(QStringLiteral("doc.txt"));
        c.prepare();
        const QString caption = window().windowTitle();
        const auto before = folderState();
        setText(large);
        {
            // The limit lives only inside this block, so the checks after it can read and compare
            // files freely.
            const FileSizeLimit limit(kRoom);
            ASSERT_TRUE(limit.isSet()) << c.name;
            c.save();
        }
        // The old file and its links are unchanged, and no partly written file is left in the
        // folder.
        EXPECT_EQ(folderState(), before) << c.name;
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].title, kSaveTitle) << c.name;
        EXPECT_EQ(messages.shown[0].text,
            QStringLiteral("Error Number ") + QString::number(file_error::kOtherBase + EFBIG))
            << c.name;
        // The current path is the name the failed save had begun to write. For Save As that is
        // other.txt, not the name from before.
        EXPECT_EQ(currentPath(), c.currentPath) << c.name;
        EXPECT_EQ(window().windowTitle(), caption) << c.name;
        // The box keeps the full text, so the user can still save it elsewhere.
        EXPECT_EQ(text(), large) << c.name;
        messages.shown.clear();
    }
}

// A file with a second name is saved in place. Where a write fails once the
// old bytes have begun to change, the warning's detail says whether the file
// was put back as it was or may be damaged; a disk that is full before then
// leaves the file as it was, and the warning reads as any other.
TEST_F(DocumentFileTest, aSaveInPlaceThatFailsPartWaySaysWhatBecameOfTheFile)
{
    // The encoded document is the 1000 w's plus the quotes and CR LF: 1004 bytes. The old file is
    // 7 bytes, so pastOldEnd is 997. Half of it, 498, fails before the old bytes change;
    // pastOldEnd + 3, 1000, fails over them.
    const std::string old = "\"old\"\r\n";
    const std::u32string large(1000, U'w');
    const std::size_t pastOldEnd = documentBytes(large).size() - old.size();
    // All three warnings share this reason and full path. The two cases that failed over the old
    // bytes add a sentence on what became of the file.
    const QString detail = QStringLiteral("No space left on device: ") + path("doc.txt");
    struct Case {
        const char* name;
        WriteAt disk;
        QString detail;
        bool fileAsItWas;
    };
    const Case cases[] = {
        {"disk full past the old end", diskFullAfter(pastOldEnd / 2), detail, true},
        {"a write over the old bytes fails once", diskFullOnceAfter(pastOldEnd + 3),
            detail + QStringLiteral("\nThe file was put back as it was before the save."), true},
        {"the disk stays full over the old bytes", diskFullAfter(pastOldEnd + 3),
            detail + QStringLiteral("\nThe file may be damaged: save the text somewhere else."),
            false},
    };
    for (const Case& c : cases) {
        QFile::remove(path(QStringLiteral("second name.txt")));
        writeBytes(path(QStringLiteral("doc.txt")), old);
        // The hard link gives doc.txt a second name, so it is saved in place. Reading through the
        // second name shows what the shared bytes ended up as.
        std::filesystem::create_hard_link("doc.txt", "second name.txt");
        open(testEdition());
        openAs(QStringLiteral("doc.txt"));
        setText(large);
        {
            // The scripted disk applies only inside this block, so the reads after it see the real
            // file.
            const ScriptedWrites scripted(c.disk);
            save();
        }
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].title, kSaveTitle) << c.name;
        EXPECT_EQ(messages.shown[0].text,
            QStringLiteral("Error Number ") + QString::number(file_error::kOtherBase + ENOSPC))
            << c.name;
        EXPECT_EQ(messages.shown[0].detail, c.detail) << c.name;
        // The file is as it was when nothing had been overwritten or the old bytes were restored,
        // and differs when the disk stayed full.
        EXPECT_EQ(readBytes(QStringLiteral("second name.txt")) == old, c.fileAsItWas) << c.name;
        EXPECT_EQ(text(), large) << c.name;
        messages.shown.clear();
    }
}

// The file named on the command line is opened by the same steps as one chosen
// in the Open dialog: the same text, current file, proposed name and warnings.
TEST_F(DocumentFileTest, aFileNamedAtStartOpensAsTheOpenCommandWouldOpenIt)
{
    writeBytes(path(QStringLiteral("draft.txt")), "\"saved\"\r\n");
    writeBytes(path(QStringLiteral("old.txt")),
        "\x93"
        "caf\xE9\x94");
    QDir(path({})).mkdir(QStringLiteral("folder"));
    struct Outcome {
        std::u32string text;
        QString currentPath;
        QStringList warnings;
        QString proposedName;

        bool operator==(const Outcome&) const = default;
    };
    // Records the text, current path, warnings as title|text, and the name a cancelled Save As
    // proposes. It then clears the warnings and proposals so the next outcome starts clean.
    const auto outcome = [this] {
        Outcome seen {text(), currentPath(), {}, {}};
        for (const Warning& warning : messages.shown)
            seen.warnings << warning.title + u'|' + warning.text;
        saveAs(std::nullopt);
        seen.proposedName = dialog.proposedNames.back();
        messages.shown.clear();
        dialog.proposedNames.clear();
        return seen;
    };
    struct Case {
        const char* name;
        QString file;
        std::u32string text; // what the box then holds
    };
    // Failed opens leave the box holding the edition's intro text, whichever way the file was
    // named.
    const std::u32string untouched = testEdition().introText;
    const Case cases[] = {
        {"a file", QStringLiteral("draft.txt"), U"\"saved\"\r\n"},
        {"a full path", path(QStringLiteral("draft.txt")), U"\"saved\"\r\n"},
        {"a windows-1252 file", QStringLiteral("old.txt"), U"\u201Ccaf\u00E9\u201D"},
        {"a missing file", QStringLiteral("missing.txt"), untouched},
        {"a folder", QStringLiteral("folder"), untouched},
        {"a name too long", QString(300, u'n'), untouched},
    };
    for (const Case& c : cases) {
        open(testEdition());
        openAs(c.file);
        const Outcome viaDialog = outcome();

        open(testEdition());
        // openDocument is the route for a file named on the command line. It must match the Open
        // dialog case in every field of Outcome.
        window().openDocument(c.file);
        const Outcome atStart = outcome();

        EXPECT_EQ(atStart.text, c.text) << c.name;
        EXPECT_EQ(atStart.currentPath, viaDialog.currentPath) << c.name;
        EXPECT_EQ(atStart.warnings, viaDialog.warnings) << c.name;
        // The defaulted operator== also compares the proposed name and the warnings, which the
        // field-by-field checks above leave partly unchecked.
        EXPECT_TRUE(atStart == viaDialog) << c.name;
    }
}

} // namespace
} // namespace glossmill::testing
