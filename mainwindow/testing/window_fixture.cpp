/*
 * Implements the fixture's scripted dialog, its file helpers and the window set-up. Each test runs
 * in a temporary current folder, and each opened window gets a fresh program state and the
 * fixture's recording services.
 */
#include "mainwindow/testing/window_fixture.h"

#include "documentbox/document_box.h"
#include "engine/testing/scripted_draws.h"
#include "mainwindow/document_files.h"
#include "settings/settings_window.h"
#include "settings/testing/settings_window_probe.h"
#include "textfiles/testing/file_bytes.h"

#include <QLineEdit>

namespace glossmill::testing {

std::optional<QString> ScriptedFileDialog::chooseOpen(const std::vector<FileFilter>& shown)
{
    return answer(shown, QString());
}

std::optional<QString> ScriptedFileDialog::chooseSave(
    const std::vector<FileFilter>& shown, const QString& proposedName)
{
    return answer(shown, proposedName);
}

// Both kinds of choice end up here, so every call is recorded. That includes a call made after the
// script has run out, which then answers as a cancel.
std::optional<QString> ScriptedFileDialog::answer(
    const std::vector<FileFilter>& shown, const QString& proposed)
{
    proposedNames.push_back(proposed);
    filters.push_back(shown);
    if (answers.empty())
        return std::nullopt;
    // The front answer is read before it is popped, because popping destroys it.
    const bool cancelled = !answers.front().has_value();
    QString name = answers.front().value_or(QString());
    answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return name;
}

std::string readBytes(const QString& path)
{
    // A failed read gives an empty string, not an error.
    return testing::readBytes(path.toStdString()).value_or(std::string());
}

void writeBytes(const QString& path, std::string_view bytes)
{
    testing::writeBytes(path.toStdString(), bytes);
}

void WindowFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(m_stateFolder.isValid());
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(m_folder.path());
}

void WindowFixture::TearDown()
{
    // The window is destroyed before the previous folder is put back, so it ends while its
    // temporary folder is still current.
    m_window.reset();
    QDir::setCurrent(m_previousFolder);
}

MainWindow& WindowFixture::open(const Edition& edition, std::vector<double> draws)
{
    // The scripted source hands out these draws; the clock is default-constructed.
    return open(edition, std::make_unique<ScriptedUniformSource>(std::move(draws)), {});
}

MainWindow& WindowFixture::open(
    const Edition& edition, std::unique_ptr<UniformSource> generator, SteadyClock clock)
{
    // The old window goes before its program state is replaced, because that window was given a
    // reference to the state.
    m_window.reset();
    m_state = std::make_unique<ProgramState>(std::move(generator));
    m_window = std::make_unique<MainWindow>(edition, *m_state,
        WindowServices {m_processEnd, messages, &dialog, std::move(clock), &m_recoveryCopies});
    return *m_window;
}

MainWindow& WindowFixture::showActive(const Edition& edition)
{
    MainWindow& w = open(edition);
    w.show();
    w.activateWindow();
    // EXPECT is used rather than ASSERT, because gtest's ASSERT macros only work in functions that
    // return void.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
}

DocumentBox& WindowFixture::documentBox()
{
    return child<DocumentBox>("txtInput");
}

QLineEdit& WindowFixture::wordCountBox()
{
    return child<QLineEdit>("txtCutNumber");
}

QString WindowFixture::currentPath()
{
    return child<DocumentFiles>("documentFiles").currentPath();
}

SettingsWindow& WindowFixture::settingsWindow()
{
    return loadedSettingsWindow();
}

SettingsWindow& WindowFixture::showSettings()
{
    click("cmdSettings");
    return settingsWindow();
}

QLineEdit& WindowFixture::settingsBox(const char* name)
{
    return testing::settingsBox(settingsWindow(), name);
}

void WindowFixture::click(const char* pictureName)
{
    QTest::mouseClick(&child<QAbstractButton>(pictureName), Qt::LeftButton);
}

void WindowFixture::trigger(const char* actionName)
{
    child<QAction>(actionName).trigger();
}

} // namespace glossmill::testing
