#include "settings/preferences.h"

#include "preferences/preferences_file.h"
#include "preferences/settings.h"
#include "settings/settings_window.h"
#include "textfiles/text_file.h"

#include <utility>

namespace glossmill {

Preferences::Preferences(Settings& settings, SettingsWindowHost& settingsWindow, std::string path)
    : m_settings(settings)
    , m_settingsWindow(settingsWindow)
    , m_path(std::move(path))
{
}

void Preferences::load()
{
    const PreferencesFileRead read = readPreferencesFile(m_path);
    if (read.values) {
        setRecord(*read.values);
        m_settingsWindow.window().showRecord();
        return;
    }

    const PreferenceValues defaults;
    setRecord(defaults);
    if (read.file.fileErrorCode() == file_error::kPathNotFound) {
        // A file that cannot be created (a read-only folder) is no reason not to start.
        writePreferencesFile(m_path, createdLayout(defaults));
        m_settingsWindow.window().showRecord();
    }
    // Any other failure leaves the file as it is until the exit rewrites it (a
    // file too long to be a settings file not even then), and the settings
    // window unloaded.
}

void Preferences::save()
{
    // A file that cannot be written is skipped: the program ends all the same.
    writePreferencesFile(m_path, savedLayout(record()));
}

void Preferences::setRecord(const PreferenceValues& values)
{
    m_settings.mashCount = values.mashCount;
    m_settings.mashRatio = values.mashRatio;
    m_settings.spaceSymbol = values.spaceSymbol;
}

PreferenceValues Preferences::record() const
{
    return {m_settings.mashCount, m_settings.mashRatio, m_settings.spaceSymbol};
}

} // namespace glossmill
