/*
 * Tests Open, Save and Save As of the full edition, driven through both the picture buttons and
 * the menu items. The fixture's dialog takes queued answers, where nullopt cancels, and records
 * each proposed name and filter list; the message log records what the window reports.
 * DocumentFileTest queues the answer and then triggers the named action if the window has one, or
 * clicks the named button otherwise. folderState snapshots the working folder so a failed command
 * can be shown to leave every entry and byte unchanged, and FileSizeLimit caps the file size so a
 * write fails part-way. Cases open a fresh window first, so the current path, caption and dialog
 * history start anew.
 */
#include "mainwindow/testing/window_fixture.h"

#include "full/full_edition.h"
#include "mainwindow/document_box.h"
#include "mainwindow/document_files.h"
#include "textfiles/document_format.h"
#include "textfiles/text_file.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

namespace glossmill::testing {
namespace {

const QString kStartCaption = QStringLiteral("Tatterwick: Quorvane Software: www.quorvane.example");
const QString kOpenTitle = QStringLiteral("Error Opening File");
const QString kSaveTitle = QStringLiteral("Error Saving File");
const QString kQuickSaveName = QStringLiteral("file 1.txt ");

// Cuts the process's file size limit so that a write stops part-way through, as
// on a disk that fills up while the document is being saved.
class FileSizeLimit {
public:
    // Saves the old limit and SIGXFSZ handler, then ignores that signal so a write past the limit
    // fails with EFBIG instead of ending the process; only the soft limit is lowered, the hard one
    // is kept.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {bytes, m_previous.rlim_max};
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Puts back the limit and the handler so later files are written without the cap.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // Not copyable, so only one object restores the saved limit and handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when setrlimit failed, in which case no write would be cut short.
    bool isSet() const { return m_set; }

private:
    // The limit in force before construction, restored by the destructor.
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_set = false;
};

class DocumentFileTest : public WindowFixture {
protected:
    // Queues the dialog answer before the command runs, since the command takes it from the queue;
    // nullopt acts as Cancel.
    void openAs(std::optional<QString> answer, const char* command = "imgOpen")
    {
        dialog.answers.push_back(std::move(answer));
        clickOrTrigger(command);
    }

    void saveAs(std::optional<QString> answer, const char* command = "Image1")
    {
        dialog.answers.push_back(std::move(answer));
        clickOrTrigger(command);
    }

    void save(const char* command = "cmdSave") { clickOrTrigger(command); }

    // Menu items exist as QActions under their object names and are triggered; picture names have
    // no action and are clicked.
    void clickOrTrigger(const char* command)
    {
        if (window().findChild<QAction*>(QString::fromLatin1(command)))
            trigger(command);
        else
            click(command);
    }

    // Compares by whole code points, so quotes, line breaks and characters outside ASCII are
    // checked exactly.
    std::u32string text() { return window().documentBox().exactText(); }
    void setText(std::u32string_view text) { window().documentBox().setExactText(text); }

    // Every entry of the working folder, hidden ones included, with the bytes
    // of each small file: a failed command must leave all of it as it was.
    std::map<QString, std::string> folderState() const
    {
        std::map<QString, std::string> state;
        const QDir folder(path({}));
        const auto filters = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QFileInfo& entry : folder.entryInfoList(filters)) {
            // Folders are recorded by a marker, files above 1 MiB (1048576 bytes) by size alone so
            // the oversized test file is never read, and all others by their bytes.
            if (entry.isDir())
                state[entry.fileName()] = "<folder>";
            else if (entry.size() > (1 << 20))
                state[entry.fileName()] = "<" + std::to_string(entry.size()) + " bytes>";
            else
                state[entry.fileName()] = readBytes(entry.absoluteFilePath());
        }
        return state;
    }
};

TEST_F(DocumentFileTest, eachRoundTripAddsTheQuotesAndLineBreakOfTheFormat)
{
    struct Commands {
        const char* name;
        const char* open;
        const char* save;
        const char* saveAs;
    };
    // The same round trip runs once through the pictures and once through the menu items.
    const Commands rows[] = {{"pictures", "imgOpen", "cmdSave", "Image1"},
        {"menu items", "mnuOpen", "MnuSave", "MnuSaveas"}};
    for (const Commands& c : rows) {
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".txt");
        open(fullEdition());
        setText(U"ab");

        saveAs(name, c.saveAs);
        // Save As wraps the text in double quotes and ends it with CR LF, as the read-back below
        // shows.
        EXPECT_EQ(readBytes(name), "\x22\x61\x62\x22\x0D\x0A") << c.name;

        setText(U"something else");
        // Opening reads the quotes and line break back as part of the text.
        openAs(name, c.open);
        EXPECT_EQ(text(), U"\"ab\"\r\n") << c.name;
        EXPECT_EQ(window().documentBox().exactSelection().start, 0) << c.name;
        // Opening starts a fresh undo history: Ctrl+Z cannot bring back what
        // the box held before.
        EXPECT_FALSE(window().documentBox().document()->isUndoAvailable()) << c.name;
        // Undo has nothing to undo, so the opened text stays.
        window().documentBox().undoStep();
        EXPECT_EQ(text(), U"\"ab\"\r\n") << c.name;

        save(c.save);
        // Saving the opened text quotes it again, so each round trip adds one more pair of quotes
        // and one more line break.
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
    // Quotes inside the text are written as they are, not doubled; line breaks of every kind are
    // kept; characters outside ASCII are written as UTF-8.
    const Case cases[] = {
        {"empty", U"", "\"\"\r\n"},
        {"double quotes", U"say \"hi\" \"", "\"say \"hi\" \"\"\r\n"},
        {"letters outside ascii and an emoji", U"Zwölf Äpfel 🦊 naïve",
            "\"Zw\xC3\xB6lf \xC3\x84pfel \xF0\x9F\xA6\x8A na\xC3\xAFve\"\r\n"},
        {"every kind of line break", U"a\r\nb\rc\nd\r\n\r\n", "\"a\r\nb\rc\nd\r\n\r\n\"\r\n"},
    };
    for (const Case& c : cases) {
        open(fullEdition());
        setText(c.text);
        saveAs(QStringLiteral("doc.txt"));
        EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), c.bytes) << c.name;

        setText(U"other");
        openAs(QStringLiteral("doc.txt"));
        // Reading back gives the text inside the added quotes and line break, so nothing of it is
        // lost.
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
    // A file that is valid UTF-8 throughout is read as UTF-8; one stray byte makes the whole file
    // read as Windows-1252, so a valid two-byte sequence then becomes two characters.
    const Case cases[] = {
        {"no bytes at all", "", U""},
        {"windows-1252", "\x93H\xE9\x94", U"\u201CH\u00E9\u201D"},
        {"utf-8 spoilt by one stray byte is windows-1252 throughout", "Zw\xC3\xB6lf \xE9",
            U"Zw\u00C3\u00B6lf \u00E9"},
        {"lone LF and lone CR", "a\nb\rc\r\n\n", U"a\nb\rc\r\n\n"},
        {"no quotes of the format", "plain", U"plain"},
        {"utf-8 emoji", "\xF0\x9F\xA6\x8A!", U"🦊!"},
    };
    for (const Case& c : cases) {
        open(fullEdition());
        writeBytes(path(QStringLiteral("in.txt")), c.bytes);
        openAs(QStringLiteral("in.txt"));
        EXPECT_EQ(text(), c.text) << c.name;
        EXPECT_TRUE(messages.shown.empty()) << c.name;
    }
}

TEST_F(DocumentFileTest, currentPathFollowsEachCommandAndSaveWritesThere)
{
    // An existing file, so the plain open cases succeed.
    writeBytes(path(QStringLiteral("x.txt")), "X");
    struct Case {
        const char* name;
        std::function<void()> steps;
        QString currentPath;
    };
    // A failed open still takes the chosen name, a cancelled open clears the path, while a
    // cancelled or failed Save As and New keep it.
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
    for (const Case& c : cases) {
        // Removed so the save check reads only what this case wrote.
        QFile::remove(path(kQuickSaveName));
        open(fullEdition());
        c.steps();
        EXPECT_EQ(window().currentPath(), c.currentPath) << c.name;

        setText(U"saved");
        save();
        // With no current path, Save writes the quick-save name and takes it as the current path;
        // the failed open's name, for example, is created by this save.
        const QString written = c.currentPath.isEmpty() ? kQuickSaveName : c.currentPath;
        EXPECT_EQ(readBytes(path(written)), "\"saved\"\r\n") << c.name;
        EXPECT_EQ(window().currentPath(), written) << c.name;
    }
}

TEST_F(DocumentFileTest, saveWithoutANameWritesTheDefaultNameWithItsTrailingBlank)
{
    open(fullEdition());
    setText(U"ab");
    trigger("MnuSave");
    EXPECT_EQ(window().currentPath(), kQuickSaveName);
    EXPECT_EQ(readBytes(path(kQuickSaveName)), "\"ab\"\r\n");
    // The trailing blank is kept: no file without it appears.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("file 1.txt"))));
    // Save with no current path shows no dialog and leaves the caption as at start.
    EXPECT_TRUE(dialog.proposedNames.empty());
    EXPECT_EQ(window().windowTitle(), kStartCaption);
}

TEST_F(DocumentFileTest, saveAsProposesTheNameLastChosenInEitherDialog)
{
    writeBytes(path(QStringLiteral("x.txt")), "X");
    struct Case {
        const char* name;
        std::function<void()> steps;
        QString proposed;
    };
    // The proposed name follows the last name chosen in either dialog, even when that command
    // failed; a cancelled open clears it, while a cancelled Save As and a quick save leave it.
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
        open(fullEdition());
        c.steps();
        // A cancelled Save As, so only its proposed name is recorded.
        saveAs(std::nullopt);
        ASSERT_FALSE(dialog.proposedNames.empty()) << c.name;
        EXPECT_EQ(dialog.proposedNames.back(), c.proposed) << c.name;
        // Cleared so that the next case's last entry is its own.
        dialog.proposedNames.clear();
    }
}

TEST_F(DocumentFileTest, openShowsAnEmptyNameAndEveryDialogTheTwoFilters)
{
    open(fullEdition());
    saveAs(QStringLiteral("y.txt"));
    openAs(std::nullopt, "mnuOpen");
    saveAs(std::nullopt, "MnuSaveas");
    openAs(QStringLiteral("y.txt"));
    // The four dialogs are Save As, Open, Save As, Open; both opens propose an empty name even
    // after y.txt was chosen.
    ASSERT_EQ(dialog.proposedNames.size(), 4u);
    EXPECT_EQ(dialog.proposedNames[1], QString());
    EXPECT_EQ(dialog.proposedNames[3], QString());
    const std::vector<FileFilter> expected
        = {{"Text Files(*.txt)", "*.txt"}, {"All Files(*.*)", "*.*"}};
    // Every dialog gets the same two filters in the same order.
    for (const auto& filters : dialog.filters)
        EXPECT_EQ(filters, expected);
}

TEST_F(DocumentFileTest, onlyASuccessfulSaveAsChangesTheCaption)
{
    writeBytes(path(QStringLiteral("x.txt")), "X");
    // After a successful Save As the caption is the chosen name followed by a fixed suffix.
    const QString saved = QStringLiteral("first.txt - quorvane.example");
    struct Step {
        const char* name;
        std::function<void()> run;
        QString caption;
    };
    const Step steps[] = {
        {"cancelled save as at start", [this] { saveAs(std::nullopt); }, kStartCaption},
        {"failed save as at start", [this] { saveAs(QStringLiteral("no folder/a.txt")); },
            kStartCaption},
        {"open", [this] { openAs(QStringLiteral("x.txt")); }, kStartCaption},
        {"save", [this] { save(); }, kStartCaption},
        {"save as", [this] { saveAs(QStringLiteral("first.txt")); }, saved},
        {"open after save as", [this] { openAs(QStringLiteral("x.txt")); }, saved},
        {"new", [this] { trigger("MnuNew"); }, saved},
        {"save after save as", [this] { save("MnuSave"); }, saved},
        {"failed save as", [this] { saveAs(QStringLiteral("no folder/b.txt")); }, saved},
        {"cancelled save as", [this] { saveAs(std::nullopt); }, saved},
        {"save as under a path", [this] { saveAs(path(QStringLiteral("second"))); },
            path(QStringLiteral("second")) + QStringLiteral(" - quorvane.example")},
    };
    // All steps run in order on one window, each checking the caption left after it.
    open(fullEdition());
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
    open(fullEdition());
    setText(U"ab");
    saveAs(QStringLiteral("doc.txt"));
    const QString caption = window().windowTitle();

    trigger("MnuNew");
    // New keeps the current path and caption.
    EXPECT_EQ(window().currentPath(), QStringLiteral("doc.txt"));
    EXPECT_EQ(window().windowTitle(), caption);
    click("cmdSave");
    // So Save writes just the empty document's quotes and line break under the kept name.
    EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), "\x22\x22\x0D\x0A");
    EXPECT_EQ(window().windowTitle(), caption);
}

TEST_F(DocumentFileTest, saveReplacesTheWholeFileAndLeavesNothingElseBehind)
{
    open(fullEdition());
    setText(U"a longer first version");
    saveAs(QStringLiteral("doc.txt"));
    // A snapshot after the first save, to compare later saves against.
    const auto afterFirst = folderState();

    save();
    // Saving the same text again leaves every entry and byte as it was.
    EXPECT_EQ(folderState(), afterFirst);

    setText(U"short");
    // A shorter text replaces the whole file, leaving no tail of the longer version.
    save();
    EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), "\"short\"\r\n");
    saveAs(QStringLiteral("doc.txt"));
    EXPECT_EQ(readBytes(QStringLiteral("doc.txt")), "\"short\"\r\n");
    // The same number of entries: no temporary or backup file is left behind.
    EXPECT_EQ(folderState().size(), afterFirst.size());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DocumentFileTest, failuresAreShownWithTheirCodesAndChangeNothingElse)
{
    // A single name of 304 characters.
    const QString tooLong = QString(300, u'n') + QStringLiteral(".txt");
    const QString tooLarge = QStringLiteral("large.txt");
    const QString readOnly = QStringLiteral("read only.txt");
    // Writes known content, then keeps only the read permissions so the file cannot be written.
    const auto makeReadOnly = [](const QString& name) {
        writeBytes(name, "\"old\"\r\n");
        std::filesystem::permissions(name.toStdString(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                | std::filesystem::perms::others_read);
    };
    // A folder to open and to save over.
    QDir(path({})).mkdir(QStringLiteral("folder"));
    makeReadOnly(readOnly);
    {
        QFile large(path(tooLarge));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        // One byte over kMaxDocumentBytes, so opening it fails on size; the scope closes the file
        // before the cases run.
        ASSERT_TRUE(large.resize(static_cast<qint64>(kMaxDocumentBytes) + 1));
    }
    // The code shown for an oversized file: kOtherBase plus the system's EFBIG.
    const QString tooLargeCode = QString::number(file_error::kOtherBase + EFBIG);

    enum class Command { Open, SaveAs, Save };
    struct Case {
        const char* name;
        QString startPath; // opened first, so that Save has a name; its own failure is ignored
        Command command;
        QString chosen;
        QString title;
        QString message;
        QString currentPath;
    };
    // A failed open takes the chosen name as current path; a failed Save As keeps whatever path
    // was current before; the too-long name gets a different message on saving than on opening.
    const Case cases[] = {
        {"open of a missing file", {}, Command::Open, QStringLiteral("missing.txt"), kOpenTitle,
            QStringLiteral(" Path or File does not exist missing.txt"),
            QStringLiteral("missing.txt")},
        {"open in a missing folder", {}, Command::Open, QStringLiteral("no folder/a.txt"),
            kOpenTitle, QStringLiteral(" Path or File does not exist no folder/a.txt"),
            QStringLiteral("no folder/a.txt")},
        {"open of a path through a file", {}, Command::Open, readOnly + QStringLiteral("/a.txt"),
            kOpenTitle,
            QStringLiteral(" Path or File does not exist ") + readOnly + QStringLiteral("/a.txt"),
            readOnly + QStringLiteral("/a.txt")},
        {"open of a folder", {}, Command::Open, QStringLiteral("folder"), kOpenTitle,
            QStringLiteral("Error Number 75"), QStringLiteral("folder")},
        {"open of a name too long", {}, Command::Open, tooLong, kOpenTitle,
            QStringLiteral("Error Number 52"), tooLong},
        {"open of a file too large", {}, Command::Open, tooLarge, kOpenTitle,
            QStringLiteral("Error Number ") + tooLargeCode, tooLarge},
        {"save as in a missing folder", {}, Command::SaveAs, QStringLiteral("no folder/a.txt"),
            kSaveTitle, QStringLiteral(" Path or File does not exist no folder/a.txt"), {}},
        {"save as over a folder", {}, Command::SaveAs, QStringLiteral("folder"), kSaveTitle,
            QStringLiteral("Error Number 75"), {}},
        {"save as over a read-only file", {}, Command::SaveAs, readOnly, kSaveTitle,
            QStringLiteral("Error Number 75"), {}},
        {"save as of a name too long", {}, Command::SaveAs, tooLong, kSaveTitle,
            QStringLiteral(" Bad File Name or Path "), {}},
        {"save as of a name too long after an open", tooLarge, Command::SaveAs, tooLong, kSaveTitle,
            QStringLiteral(" Bad File Name or Path "), tooLarge},
        {"save in a missing folder", QStringLiteral("no folder/a.txt"), Command::Save, {},
            kSaveTitle, QStringLiteral(" Path or File does not exist no folder/a.txt"),
            QStringLiteral("no folder/a.txt")},
        {"save over a read-only file", readOnly, Command::Save, {}, kSaveTitle,
            QStringLiteral("Error Number 75"), readOnly},
        {"save over a folder", QStringLiteral("folder"), Command::Save, {}, kSaveTitle,
            QStringLiteral("Error Number 75"), QStringLiteral("folder")},
        {"save of a name too long", tooLong, Command::Save, {}, kSaveTitle,
            QStringLiteral(" Bad File Name or Path "), tooLong},
    };
    for (const Case& c : cases) {
        open(fullEdition());
        if (!c.startPath.isEmpty())
            openAs(c.startPath);
        // Cleared after the start open, whose own failure (missing folder, oversized file) is not
        // counted.
        messages.shown.clear();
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

        // Exactly one message, with text, path, caption and folder all left unchanged.
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].title, c.title) << c.name;
        EXPECT_EQ(messages.shown[0].text, c.message) << c.name;
        EXPECT_EQ(text(), U"kept") << c.name;
        EXPECT_EQ(window().currentPath(), c.currentPath) << c.name;
        EXPECT_EQ(window().windowTitle(), kStartCaption) << c.name;
        EXPECT_EQ(folderState(), before) << c.name;
    }
    // A file of the quick-save name that may not be written stays as it was.
    makeReadOnly(path(kQuickSaveName));
    open(fullEdition());
    messages.shown.clear();
    save();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, kSaveTitle);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Error Number 75"));
    EXPECT_EQ(readBytes(path(kQuickSaveName)), "\"old\"\r\n");
}

TEST_F(DocumentFileTest, aDiskThatFillsUpHalfWayLeavesTheOldFileAsItWas)
{
    // A cap of 65536 bytes on any file written.
    constexpr rlim_t kRoom = 64 * 1024;
    // 262144 one-byte characters, so the saved file would be four times the cap and the write must
    // stop part-way.
    const std::u32string large(4 * kRoom, U'w');
    struct Case {
        const char* name;
        std::function<void()> save;
        QString currentPath; // the name that the failed save had begun to write
    };
    const Case cases[] = {
        {"save", [this] { save(); }, QStringLiteral("doc.txt")},
        {"save as", [this] { saveAs(QStringLiteral("other.txt")); }, QStringLiteral("other.txt")},
    };
    // An existing file, so the Save As case writes over a file that must survive intact.
    writeBytes(path(QStringLiteral("other.txt")), "\"other\"\r\n");
    for (const Case& c : cases) {
        open(fullEdition());
        setText(U"old");
        saveAs(QStringLiteral("doc.txt"));
        const QString caption = window().windowTitle();
        const auto before = folderState();
        setText(large);
        {
            // Scoped so the cap is lifted before the folder is read and later files are written.
            const FileSizeLimit limit(kRoom);
            ASSERT_TRUE(limit.isSet()) << c.name;
            c.save();
        }
        // The old files keep their bytes and no partial file remains.
        EXPECT_EQ(folderState(), before) << c.name;
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].title, kSaveTitle) << c.name;
        EXPECT_EQ(messages.shown[0].text,
            QStringLiteral("Error Number ") + QString::number(file_error::kOtherBase + EFBIG))
            << c.name;
        // A Save As that fails while writing still takes the new name as current path, while the
        // caption stays.
        EXPECT_EQ(window().currentPath(), c.currentPath) << c.name;
        EXPECT_EQ(window().windowTitle(), caption) << c.name;
        EXPECT_EQ(text(), large) << c.name;
        // Cleared so the next case counts only its own message.
        messages.shown.clear();
    }
}

} // namespace
} // namespace glossmill::testing
