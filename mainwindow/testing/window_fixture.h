// Test support for the main window: a window of any edition in a temporary
// working folder, with scripted draws, a scripted file dialog, a message box
// that records what it shows, an end of the process that only counts and its
// recovery copies in a temporary folder of their own. Controls are found by
// their object names.
#pragma once

#include "lifetime/process_end.h"
#include "mainwindow/edition.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_state.h"
#include "mainwindow/window_services.h"
#include "textfiles/recovery_copies.h"
#include "widgets/testing/named_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;

QT_BEGIN_NAMESPACE
// Test failures show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace glossmill {
class DocumentBox;
class SettingsWindow;
} // namespace glossmill

namespace glossmill::testing {

// Each choice takes the next scripted answer: a name, or nullopt for a cancel.
// It records the name it proposed and the filters it was shown with.
class ScriptedFileDialog final : public FileDialog {
public:
    std::deque<std::optional<QString>> answers;
    std::vector<QString> proposedNames;
    std::vector<std::vector<FileFilter>> filters;

    std::optional<QString> chooseOpen(const std::vector<FileFilter>& shown) override;
    std::optional<QString> chooseSave(
        const std::vector<FileFilter>& shown, const QString& proposedName) override;

private:
    std::optional<QString> answer(const std::vector<FileFilter>& shown, const QString& proposed);
};

struct Warning {
    QString title;
    QString text;
    QString detail;
};

class RecordingMessageBox final : public MessageBox {
public:
    std::vector<Warning> shown;
    void showWarning(const QString& title, const QString& text, const QString& detail) override
    {
        shown.push_back({title, text, detail});
    }
};

// Counts the ends and returns.
class RecordingProcessEnd final : public ProcessEnd {
public:
    void endProcess() override { ++m_count; }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// The file's bytes; empty when it cannot be read.
std::string readBytes(const QString& path);
void writeBytes(const QString& path, std::string_view bytes);

class WindowFixture : public ::testing::Test {
protected:
    // Runs in a temporary working folder, as the programs do in theirs.
    void SetUp() override;
    void TearDown() override;

    // A fresh window; the previous one, if any, goes first.
    MainWindow& open(const Edition& edition, std::vector<double> draws = {0.5});
    // The same with a generator and a clock of the test's own.
    MainWindow& open(
        const Edition& edition, std::unique_ptr<UniformSource> generator, SteadyClock clock);
    // Shortcuts reach only an active window.
    MainWindow& showActive(const Edition& edition);

    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Where the window keeps its recovery copies: nothing is there at first.
    const RecoveryCopies& recoveryCopies() const { return m_recoveryCopies; }
    MainWindow& window() { return *m_window; }
    ProgramState& state() { return *m_state; }
    int endings() const { return m_processEnd.count(); }

    // The window's control of that name; a missing one throws MissingControl,
    // which fails the test that asked for it and no other.
    template<typename T> T& child(const char* name) { return namedControl<T>(*m_window, name); }
    DocumentBox& documentBox();
    QLineEdit& wordCountBox();
    // The name that Save writes to.
    QString currentPath();
    // The settings window as it is loaded now, shown or hidden.
    SettingsWindow& settingsWindow();
    // Shows it as the gear wheels do.
    SettingsWindow& showSettings();
    // A box of the loaded settings window: "txtCutNumber", "txtLength" or "txtSpace".
    QLineEdit& settingsBox(const char* name);

    void click(const char* pictureName);
    void trigger(const char* actionName);

    ScriptedFileDialog dialog;
    RecordingMessageBox messages;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_stateFolder;
    RecoveryCopies m_recoveryCopies {
        m_stateFolder.filePath(QStringLiteral("glossmill")).toStdString()};
    QString m_previousFolder;
    RecordingProcessEnd m_processEnd;
    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace glossmill::testing
