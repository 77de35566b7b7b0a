// A main window of either edition in a temporary working folder, with scripted
// draws, a scripted file dialog and a message box that records what it shows.
#pragma once

#include "engine/random_picks.h"
#include "full/edition.h"
#include "full/main_window.h"
#include "full/window_services.h"
#include "settings/process_end.h"
#include "settings/settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <optional>

namespace glossmill::testing {

// Each ShowOpen/ShowSave takes the next scripted answer: a name, or nullopt for
// a cancel. It records the FileName it was shown with.
class ScriptedFileDialog final : public FileDialog {
public:
    // Consumed front first, one per ShowOpen or ShowSave; once the queue is empty every further
    // call acts as a cancel.
    std::deque<std::optional<QString>> answers;
    std::vector<QString> proposedNames;
    std::vector<QString> filters;

    bool ShowOpen() override { return answer(); }
    bool ShowSave() override { return answer(); }

private:
    bool answer()
    {
        // Recorded before the answer is taken, so cancelled calls are recorded too, and
        // proposedNames[i] and filters[i] both belong to the i-th call.
        proposedNames.push_back(FileName);
        filters.push_back(Filter);
        if (answers.empty())
            return false;
        const std::optional<QString> next = answers.front();
        answers.pop_front();
        if (!next)
            return false;
        // Only a chosen name overwrites FileName; after a cancel it still holds the name that was
        // proposed.
        FileName = *next;
        return true;
    }
};

struct Warning {
    QString title;
    QString text;
};

// Keeps each warning in the order shown instead of opening a modal box, so a test never blocks and
// can check titles and texts afterwards.
class RecordingMessageBox final : public MessageBox {
public:
    std::vector<Warning> shown;
    void showWarning(const QString& title, const QString& text) override
    {
        shown.push_back({title, text});
    }
};

inline std::string readBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const QString& path, std::string_view bytes)
{
    // trunc replaces the whole file, so a shorter write leaves no old bytes behind.
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class WindowFixture : public ::testing::Test {
protected:
    // Runs in a temporary working folder, as the programs do in theirs.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Remembered so that TearDown can restore it; meanwhile relative paths used by the window
        // land in the temporary folder.
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
    }

    void TearDown() override
    {
        // The window goes first, while the working folder is still the temporary one and while the
        // module, dialog, message box and process end it was given still exist.
        m_window.reset();
        QDir::setCurrent(m_previousFolder);
    }

    frmTextIn& open(const Edition& edition = fullEdition(), std::vector<double> draws = {0.5})
    {
        // Each call replaces any earlier module and window. The draws go to the module's scripted
        // source, by default the single value 0.5.
        m_module
            = std::make_unique<Module1>(std::make_unique<ScriptedUniformSource>(std::move(draws)));
        // The window gets the counting process end, the scripted dialog and the recording message
        // box, so endings(), dialog and messages show what it did.
        m_window = std::make_unique<frmTextIn>(
            edition, *m_module, WindowServices {m_processEnd, &dialog, &messages});
        return *m_window;
    }

    // Shortcuts reach only an active window.
    frmTextIn& showActive(const Edition& edition = fullEdition())
    {
        frmTextIn& w = open(edition);
        w.show();
        w.activateWindow();
        // EXPECT rather than ASSERT, because a function returning a reference cannot use ASSERT; a
        // window that never becomes active shows up as a failure.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    frmTextIn& window() { return *m_window; }
    Module1& module() { return *m_module; }
    int endings() const { return m_processEnd.count(); }

    template<typename T> T& child(const char* name)
    {
        // Searches the window's children recursively by object name; the failure message names
        // what was missing.
        T* found = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    void click(const char* pictureName)
    {
        // Sends a real left-button press and release to the button, so it goes through Qt's event
        // handling.
        QTest::mouseClick(&child<QAbstractButton>(pictureName), Qt::LeftButton);
    }

    // Triggers the action directly, without a shortcut or focus, so it needs no active window.
    void trigger(const char* actionName) { child<QAction>(actionName).trigger(); }

    ScriptedFileDialog dialog;
    RecordingMessageBox messages;

private:
    // Removed together with its contents when the fixture is destroyed, after TearDown has left
    // it.
    QTemporaryDir m_folder;
    QString m_previousFolder;
    RecordingProcessEnd m_processEnd;
    std::unique_ptr<Module1> m_module;
    std::unique_ptr<frmTextIn> m_window;
};

} // namespace glossmill::testing
