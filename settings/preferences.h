// The preferences file "cutup Preferences.dat", read into the Settings record
// once at start and written from it once at exit. Failures of the file are never
// reported: a file that cannot be read gives the defaults, one that cannot be
// written is skipped.
#pragma once

#include "preferences/preferences_format.h"

#include <string>

namespace glossmill {

struct Settings;
class SettingsWindowHost;

// The record and the settings window's host belong to the caller and outlive
// this object. The path is relative to the working directory at the moment of
// each access unless a full path is given.
class Preferences {
public:
    Preferences(Settings& settings, SettingsWindowHost& settingsWindow,
        std::string path = kPreferencesFileName);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Before the main window is first shown: reads the file into the record and
    // fills the settings window's boxes, or sets the defaults (and creates the
    // file when it is missing). Anything but a regular file (a named pipe, a
    // device) and a file longer than any line a save writes count as unreadable.
    void load();
    // Writes the record into the file, on the way out; leaves a file that load()
    // found unreadable as it is.
    void save();

private:
    void setRecord(const PreferenceValues& values);
    PreferenceValues record() const;

    Settings& m_settings;
    SettingsWindowHost& m_settingsWindow;
    std::string m_path;
};

} // namespace glossmill
