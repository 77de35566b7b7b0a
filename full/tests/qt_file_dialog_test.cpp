// Qt's own file dialog as the full edition shows it: the document filters, its
// size and columns, what it keeps between uses, and files whose names are not
// UTF-8. The dialog runs modal, as in the program; each test acts on it from its
// own event loop, as a user would.
#include "full/qt_file_dialog.h"

#include "documentbox/document_box.h"
#include "mainwindow/document_files.h"
#include "mainwindow/testing/window_fixture.h"
#include "textfiles/testing/file_bytes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

#include <sys/stat.h>

namespace glossmill {
namespace {

// The names the dialog lists in folder while the given choice is selected. The
// dialog reads the folder in the background; the wait ends as soon as the
// expected count is there, or fails after a generous time.
QStringList listedNames(const QString& folder, const QString& choice, qsizetype expected)
{
    // The dialog is never shown; the function reads the file system model it builds for the
    // folder.
    QFileDialog dialog(nullptr, QString(), folder);
    // Qt's own dialog is needed so that its widget tree, and the QFileSystemModel searched for
    // next, exist.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // choice must be one of these converted filter strings for selectNameFilter to pick it.
    dialog.setNameFilters(qtNameFilters(documentFilters()));
    dialog.selectNameFilter(choice);
    auto* model = dialog.findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    // Without a model the failure is recorded and an empty list returned, so the caller's
    // comparison fails instead of dereferencing null.
    if (model == nullptr)
        return {};
    const QModelIndex root = model->index(folder);
    // qWaitFor processes events while it polls, for up to 30000 ms; it stops as soon as the row
    // count equals expected, so a wrong expected count costs the whole wait and then reports the
    // count actually seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == expected; }, 30000))
        << "listed " << model->rowCount(root) << " names, not " << expected;
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    // Sorted so the result does not depend on the order the model fills its rows; callers write
    // their expected lists in this sorted order.
    std::sort(names.begin(), names.end());
    return names;
}

// With the text files choice only "a.txt" and "file 1.txt " must appear, not "notes.txt~" or
// "x.txtx"; with all files, all six must appear, including "no dot".
TEST(QtFileDialogTest, textFilesListTheQuickSaveNameAndAllFilesListEverything)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList all
        = {QStringLiteral("a.txt"), QStringLiteral("b.dat"), QStringLiteral("file 1.txt "),
            QStringLiteral("no dot"), QStringLiteral("notes.txt~"), QStringLiteral("x.txtx")};
    for (const QString& name : all)
        testing::writeBytes(folder.filePath(name), "x");
    const QStringList choices = qtNameFilters(documentFilters());
    // The indexes below take the first choice as text files and the second as all files.
    ASSERT_EQ(choices.size(), 2);

    EXPECT_EQ(listedNames(folder.path(), choices[0], 2),
        (QStringList {QStringLiteral("a.txt"), QStringLiteral("file 1.txt ")}));
    // all is already written in sorted order, so it compares directly with the sorted listing.
    EXPECT_EQ(listedNames(folder.path(), choices[1], all.size()), all);
}

TEST(QtFileDialogTest, choicesKeepTheirLabels)
{
    const QStringList choices = qtNameFilters(documentFilters());
    ASSERT_EQ(choices.size(), 2);
    // Only the start of each label is checked, up to " (", so whatever follows the opening
    // parenthesis is left free.
    EXPECT_TRUE(choices[0].startsWith(QStringLiteral("Text Files(*.txt) (")));
    EXPECT_TRUE(choices[1].startsWith(QStringLiteral("All Files(*.*) (")));
}

// The names the open dialog's view lists in its folder, once it has listed
// `expected` of them.
QStringList shownNames(QFileDialog& dialog, qsizetype expected)
{
    auto* view = dialog.findChild<QTreeView*>();
    EXPECT_NE(view, nullptr);
    if (view == nullptr)
        return {};
    const QAbstractItemModel& model = *view->model();
    // The root is read again on every poll, because the view's root index follows whatever folder
    // the dialog moves to while the wait runs.
    const auto root = [view] { return view->rootIndex(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount(root()) == expected; }, 30000))
        << "listed " << model.rowCount(root()) << " names, not " << expected;
    QStringList names;
    for (int row = 0; row < model.rowCount(root()); ++row)
        names << model.index(row, 0, root()).data().toString();
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the first row in the view's current folder whose shown name equals name, or an invalid
// index when none does; the rows must already be listed, e.g. by shownNames.
QModelIndex rowNamed(QFileDialog& dialog, const QString& name)
{
    const auto* view = dialog.findChild<QTreeView*>();
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model.index(row, 0, view->rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

QLineEdit& nameBox(QFileDialog& dialog)
{
    // Looks up Qt's name box by its object name and dereferences it unchecked, so the dialog must
    // be Qt's own.
    return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The file type as the dialog shows it chosen.
QString typeChoice(QFileDialog& dialog)
{
    // The combo's shown text, compared below with "Text Files(*.txt)", which is shorter than the
    // filter string handed to the dialog.
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
}

// Stands in for Qt's German and French translations, which need not be
// installed, for the dialog's column titles.
class ColumnTitles final : public QTranslator {
public:
    // Maps an English source text to the title to show instead.
    explicit ColumnTitles(std::map<QString, QString> titles)
        : m_titles(std::move(titles))
    {
    }
    // Always reports content, though no translation file is loaded.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Only the QFileSystemModel context is answered; returning an empty string everywhere else
        // leaves the source text in place.
        if (std::string_view(context) != "QFileSystemModel")
            return {};
        // Looks up the English source, e.g. "Size" gives "Größe" in the German case; a title
        // missing from the map, like "Name" there, stays in English.
        const auto found = m_titles.find(QString::fromUtf8(source));
        return found == m_titles.end() ? QString() : found->second;
    }

private:
    std::map<QString, QString> m_titles;
};

// The dialog as the program shows it, in a working folder of its own, keeping
// its settings as the program does, under the program's names.
class QtFileDialogUseTest : public ::testing::Test {
protected:
    // Makes the working folder current, so a stray file written relative to it would show up
    // there, and swaps in the program's names so QSettings finds the program's file, saving the
    // old values for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_working.isValid() && m_folder.isValid());
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_working.path());
        m_names = {QCoreApplication::organizationName(), QCoreApplication::applicationName()};
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvane Software"));
        QCoreApplication::setApplicationName(QStringLiteral("glossmill"));
        // Cleared after the names are set, so the program's own settings are the ones emptied.
        forgetEveryUse();
    }

    // Undoes SetUp in reverse: settings cleared under the program's names first, then the names
    // and the working folder restored.
    void TearDown() override
    {
        forgetEveryUse();
        QCoreApplication::setOrganizationName(m_names.first);
        QCoreApplication::setApplicationName(m_names.second);
        QDir::setCurrent(m_previousFolder);
    }

    // What the program keeps, and what Qt keeps of its dialog for every program
    // (the view mode, the columns), in the test's configuration folder.
    static void forgetEveryUse()
    {
        QSettings().clear();
        // Qt's own dialog state lives under the QtProject scope, apart from the program's file, so
        // both are cleared.
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).clear();
    }

    // `act` runs on the dialog once it shows; a dialog it leaves open is
    // cancelled.
    static void whenShown(std::function<void(QFileDialog&)> act)
    {
        // A zero timer runs act only once the event loop turns, which is inside the modal call
        // that follows; whenShown must therefore be called before chooseOpen or chooseSave.
        QTimer::singleShot(0, [act = std::move(act)] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no file dialog shows";
                return;
            }
            act(*dialog);
            // Rejecting a dialog act left open lets the modal call return; an act that accepts
            // leaves nothing to cancel.
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    std::optional<QString> chooseOpen(std::function<void(QFileDialog&)> act)
    {
        whenShown(std::move(act));
        // Returns whatever the dialog under test gives back once act has run.
        return m_dialog.chooseOpen(documentFilters());
    }

    std::optional<QString> chooseSave(
        const QString& proposed, std::function<void(QFileDialog&)> act)
    {
        whenShown(std::move(act));
        return m_dialog.chooseSave(documentFilters(), proposed);
    }

    QString folder(const QString& name = {}) const
    {
        // With no name this is the browsed folder itself, otherwise the path of name inside it.
        return name.isEmpty() ? m_folder.path() : m_folder.filePath(name);
    }

    // One dialog object serves every call within a test, so what it remembers carries from one
    // choice to the next.
    QtFileDialog m_dialog;
    QTemporaryDir m_working;
    QTemporaryDir m_folder;

private:
    QString m_previousFolder;
    std::pair<QString, QString> m_names;
};

// A 35000-byte file and a subfolder give the size and type columns something to show; for each
// language the columns after the name must be wide enough for their title and cells and end inside
// the viewport.
TEST_F(QtFileDialogUseTest, opensWideEnoughForItsColumnsInEnglishGermanAndFrench)
{
    testing::writeBytes(folder(QStringLiteral("notes.txt")), std::string(35000, 'x'));
    QDir(folder()).mkdir(QStringLiteral("drafts"));
    struct Language {
        const char* name;
        QLocale locale;
        std::map<QString, QString> titles;
    };
    const Language languages[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), {}},
        {"German", QLocale(QLocale::German, QLocale::Germany),
            {{"Size", "Größe"}, {"Type", "Typ"}, {"Date Modified", "Änderungsdatum"}}},
        {"French", QLocale(QLocale::French, QLocale::France),
            {{"Name", "Nom"}, {"Size", "Taille"}, {"Date Modified", "Dernière modification"}}},
    };
    // A default-constructed locale holds the current default, restored after the loop.
    const QLocale previous;
    for (const Language& language : languages) {
        QLocale::setDefault(language.locale);
        ColumnTitles titles(language.titles);
        // Installed before the dialog is built, so its column titles come from this translator;
        // removed after each language so translators do not stack.
        QCoreApplication::installTranslator(&titles);
        // Cleared again per language, so column widths kept from the previous language do not
        // carry over.
        forgetEveryUse(); // as on the first use

        chooseOpen([&](QFileDialog& dialog) {
            dialog.setDirectory(folder());
            // Waits for the two entries so the columns have cells to size by.
            shownNames(dialog, 2);
            auto* view = dialog.findChild<QTreeView*>();
            const QHeaderView& header = *view->header();
            // Columns 1 to 3, leaving out the name column 0.
            for (int column = 1; column <= 3; ++column) {
                const std::string name = std::string(language.name) + ", "
                    + header.model()->headerData(column, Qt::Horizontal).toString().toStdString();
                // needed is the larger of the title's hint and the widest cell's hint;
                // sizeHintForColumn is called through the base class, where it is public.
                const int needed = std::max(header.sectionSizeHint(column),
                    static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column));
                EXPECT_GE(header.sectionSize(column), needed) << name;
                // The section's right edge must lie within the viewport, so no column reaches past
                // what the view shows.
                EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column),
                    view->viewport()->width())
                    << name;
            }
        });
        QCoreApplication::removeTranslator(&titles);
    }
    QLocale::setDefault(previous);
}

TEST_F(QtFileDialogUseTest, keepsItsSizeLayoutAndFolderInTheUsersConfigurationNotTheWorkingFolder)
{
    const QString drafts = folder(QStringLiteral("drafts"));
    const QString finals = folder(QStringLiteral("finals"));
    QDir(folder()).mkdir(QStringLiteral("drafts"));
    QDir(folder()).mkdir(QStringLiteral("finals"));
    const QSize size(700, 500);

    // One accepted open sets the folder, size and view mode that the second part expects to find
    // kept.
    const std::optional<QString> chosen = chooseOpen([&](QFileDialog& dialog) {
        dialog.setDirectory(drafts);
        dialog.resize(size);
        dialog.setViewMode(QFileDialog::List);
        nameBox(dialog).setText(QStringLiteral("draft.txt"));
        static_cast<QDialog&>(dialog).accept();
    });
    // draft.txt was never written, yet the typed name joined to drafts comes back as the choice.
    ASSERT_EQ(chosen, drafts + QStringLiteral("/draft.txt"));

    const QString kept = QSettings().fileName();
    // The settings file is expected under the folder named by XDG_CONFIG_HOME, under the names set
    // in SetUp.
    EXPECT_EQ(kept,
        qEnvironmentVariable("XDG_CONFIG_HOME")
            + QStringLiteral("/Quorvane Software/glossmill.conf"));
    EXPECT_TRUE(QFile::exists(kept));
    // Nothing, hidden entries included, may be written to the working folder.
    EXPECT_TRUE(
        QDir(m_working.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A later run finds what an earlier one left, whatever this run saw last.
    QSettings().setValue(QStringLiteral("FileDialog/folder"), finals);
    // The kept folder is overwritten directly in the settings, so a dialog starting in finals
    // rather than drafts shows the folder is read back from the settings; an empty proposed name
    // leaves the name box empty.
    chooseSave({}, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), finals);
        EXPECT_EQ(dialog.size(), size);
        EXPECT_EQ(dialog.viewMode(), QFileDialog::List);
        EXPECT_EQ(nameBox(dialog).text(), QString());
    });
}

TEST_F(QtFileDialogUseTest, openStartsWithNoNameAndSaveAsWithTheProposedOneInItsFolder)
{
    const QStringList choices = qtNameFilters(documentFilters());
    const QString proposed = folder(QStringLiteral("x.txt"));
    // A proposed full path opens the save dialog in that path's folder, with only the file name in
    // the box and text files chosen.
    chooseSave(proposed, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), folder());
        EXPECT_EQ(nameBox(dialog).text(), QStringLiteral("x.txt"));
        EXPECT_EQ(typeChoice(dialog), QStringLiteral("Text Files(*.txt)"));
        EXPECT_EQ(dialog.nameFilters(), choices);
    });
    chooseOpen([&](QFileDialog& dialog) {
        // The open dialog starts in the folder the cancelled save dialog showed, with no name.
        EXPECT_EQ(dialog.directory().absolutePath(), folder());
        EXPECT_EQ(nameBox(dialog).text(), QString());
        EXPECT_EQ(typeChoice(dialog), QStringLiteral("Text Files(*.txt)"));
    });
    // A name given relative to the working folder is proposed there, wherever
    // the dialog was last.
    chooseSave(QStringLiteral("relative.txt"), [&](QFileDialog& dialog) {
        // The relative name resolves against the working folder, m_working, not folder() where the
        // dialog was last.
        EXPECT_EQ(dialog.directory().absolutePath(), QDir::currentPath());
        EXPECT_EQ(nameBox(dialog).text(), QStringLiteral("relative.txt"));
    });
}

TEST_F(QtFileDialogUseTest, listsFilesWhoseNamesAreNotUtf8AndOpensThemByTheirBytes)
{
    const std::string bytesFolder = folder().toStdString();
    // The paths are byte strings, so the names reach the file system exactly as written, including
    // bytes that are not valid UTF-8.
    testing::writeBytes(bytesFolder + "/caf\xE9.txt", "\"Zw\xC3\xB6lf\"\r\n");
    testing::writeBytes(bytesFolder + "/caf\xE9.dat", "x");
    testing::writeBytes(bytesFolder + "/plain.txt", "x");
    testing::writeBytes(bytesFolder + "/Zw\xC3\xB6lf.txt", "x");
    // The subfolder gets the same kind of name; mkdir returns 0 on success.
    ASSERT_EQ(::mkdir((bytesFolder + "/sub\xE9").c_str(), 0700), 0);
    const QString cafeTxt = QFile::decodeName("caf\xE9.txt");
    const QString cafeDat = QFile::decodeName("caf\xE9.dat");
    // A valid UTF-8 name, listed beside the others for contrast.
    const QString zwoelf = QString::fromUtf8("Zw\xC3\xB6lf.txt");
    const QStringList choices = qtNameFilters(documentFilters());

    chooseOpen([&](QFileDialog& dialog) {
        dialog.setDirectory(folder());
        // Three .txt files with the text choice; the subfolder must not appear among the listed
        // names.
        EXPECT_EQ(
            shownNames(dialog, 3), (QStringList {zwoelf, cafeTxt, QStringLiteral("plain.txt")}));
        // Switching to all files in the open dialog adds the .dat file, four names in all.
        dialog.selectNameFilter(choices[1]);
        EXPECT_EQ(shownNames(dialog, 4),
            (QStringList {zwoelf, cafeDat, cafeTxt, QStringLiteral("plain.txt")}));
    });

    struct Way {
        const char* name;
        std::function<void(QFileDialog&, QAbstractItemView&, const QModelIndex&)> choose;
    };
    // Three ways of choosing the same row; each runs against a fresh box and DocumentFiles, so one
    // way's result cannot hide another's.
    const Way ways[] = {
        {"a click and Open",
            [](QFileDialog& dialog, QAbstractItemView& view, const QModelIndex& row) {
                // A click on the row's centre must put its shown name in the name box before Open
                // is pressed.
                QTest::mouseClick(
                    view.viewport(), Qt::LeftButton, {}, view.visualRect(row).center());
                EXPECT_EQ(nameBox(dialog).text(), row.data().toString());
                auto* buttons = dialog.findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
            }},
        {"a double click",
            [](QFileDialog&, QAbstractItemView& view, const QModelIndex& row) {
                const QPoint at = view.visualRect(row).center();
                // The first click selects the row; the double click then opens it.
                QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
            }},
        {"Enter",
            [](QFileDialog&, QAbstractItemView& view, const QModelIndex& row) {
                // Focus goes to the view and the row is made current before Return, so the key
                // acts on that row.
                view.setFocus();
                view.setCurrentIndex(row);
                QTest::keyClick(&view, Qt::Key_Return);
            }},
    };
    for (const Way& way : ways) {
        DocumentBox box;
        testing::RecordingMessageBox messages;
        DocumentFiles files(box, &m_dialog, messages, {});
        whenShown([&](QFileDialog& dialog) {
            dialog.setDirectory(folder());
            shownNames(dialog, 3);
            auto* view = dialog.findChild<QTreeView*>();
            way.choose(dialog, *view, rowNamed(dialog, cafeTxt));
        });
        // open() shows the dialog that whenShown acts on; the chosen path must equal the file's
        // own path, and its UTF-8 content must arrive decoded with CR LF intact.
        files.open();
        EXPECT_EQ(files.currentPath(), folder(cafeTxt)) << way.name;
        EXPECT_EQ(box.exactText(), U"\"Zw\u00F6lf\"\r\n") << way.name;
        // No message may be shown, so the open did not report a failure.
        EXPECT_TRUE(messages.shown.empty()) << way.name;
    }
    // Qt cannot list these names, so the temporary folder cannot remove them.
    for (const char* name : {"/caf\xE9.txt", "/caf\xE9.dat"})
        std::filesystem::remove(bytesFolder + name);
    // The subfolder is removed the same way, which succeeds because it is empty.
    std::filesystem::remove(bytesFolder + "/sub\xE9");
}

} // namespace
} // namespace glossmill
