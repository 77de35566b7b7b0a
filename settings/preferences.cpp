#include "settings/preferences.h"

#include "engine/text_codec.h"
#include "settings/process_end.h"
#include "settings/settings.h"
#include "settings/settings_window.h"
#include "settings/text_file.h"

#include <QLineEdit>

#include <optional>
#include <utility>

namespace glossmill {

Preferences::Preferences(Settings& settings, SettingsWindowHost& settingsWindow,
    ProcessEnd& processEnd, std::string path)
    : m_settings(settings)
    , m_settingsWindow(settingsWindow)
    , m_processEnd(processEnd)
    , m_path(std::move(path))
{
}

void Preferences::OpenPref()
{
    std::string bytes;
    const FileResult read = readWholeFile(m_path, bytes);
    std::optional<PreferenceValues> values;
    if (read.ok())
        values = parsePreferences(fileTextToUtf8(bytes));
    if (values) {
        setRecord(*values);
        fillSettingsBoxes();
        return;
    }

    const PreferenceValues defaults;
    setRecord(defaults);
    if (read.fileErrorCode() == file_error::kPathNotFound) {
        // A file that cannot be created (a read-only folder) is no reason not to start.
        writeWholeFile(m_path, createdLayout(defaults));
        fillSettingsBoxes();
    }
    // Any other failure leaves the file as it is until ExitPref rewrites it, and
    // the settings window unloaded.
}

void Preferences::ExitPref()
{
    if (m_exited)
        return;
    m_exited = true;
    // A file that cannot be written is skipped: the program ends all the same.
    writeWholeFile(m_path, savedLayout(record()));
    m_processEnd.endProcess();
}

void Preferences::setRecord(const PreferenceValues& values)
{
    m_settings.cutNumber = values.cutNumber;
    m_settings.cutLength = values.cutLength;
    m_settings.spaceSymbol = values.spaceSymbol;
}

PreferenceValues Preferences::record() const
{
    return {m_settings.cutNumber, m_settings.cutLength, m_settings.spaceSymbol};
}

// The first access loads the window, whose Load fills the boxes from the record
// before the first of these sets; each set then runs that box's Change handler.
void Preferences::fillSettingsBoxes()
{
    m_settingsWindow.window().txtCutNumber()->setText(QString::number(m_settings.cutNumber));
    m_settingsWindow.window().txtLength()->setText(QString::number(m_settings.cutLength));
    m_settingsWindow.window().txtSpace()->setText(QString::fromStdString(m_settings.spaceSymbol));
}

} // namespace glossmill
