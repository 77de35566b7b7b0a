// The preferences file "cutup Preferences.dat" at start and at exit.
//
// load() runs once, before the main window is first shown: it reads the file
// into the Settings record and fills the settings window's boxes, or sets the
// defaults (and creates the file when it is missing). save() writes the record
// into the file; the main window calls it once, on its way out. Failures of the
// file are never reported: a file that cannot be read gives the defaults, one
// that cannot be written is skipped. Anything but a regular file (a named pipe,
// a device) and a file longer than any line a save writes count as unreadable,
// and save() leaves them as they are.
//
// The record and the settings window's host belong to the caller and outlive
// this object. The path is relative to the working directory at the moment of
// each access unless a full path is given.
#pragma once

#include "preferences/preferences_format.h"

#include <string>

namespace glossmill {

struct Settings;
class SettingsWindowHost;

class Preferences {
public:
    Preferences(Settings& settings, SettingsWindowHost& settingsWindow,
        std::string path = kPreferencesFileName);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void load();
    void save();

private:
    void setRecord(const PreferenceValues& values);
    PreferenceValues record() const;

    Settings& m_settings;
    SettingsWindowHost& m_settingsWindow;
    std::string m_path;
};

} // namespace glossmill
