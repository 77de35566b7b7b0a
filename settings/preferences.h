// OpenPref and ExitPref: the preferences file "cutup Preferences.dat" at start
// and at exit.
//
// OpenPref runs once, as the main window's Load: it reads the file into the
// Settings record and fills the settings window's boxes, or sets the defaults
// (and creates the file when it is missing). ExitPref writes the record into the
// file and ends the process; it is the only way the program ends. Failures of the
// file are never reported: a file that cannot be read gives the defaults, one
// that cannot be written is skipped.
//
// The record, the settings window's host and the process end belong to the
// caller and outlive this object. The path is relative to the working directory
// at the moment of each access unless a full path is given.
#pragma once

#include "settings/preferences_format.h"

#include <string>

namespace glossmill {

struct Settings;
class SettingsWindowHost;
class ProcessEnd;

class Preferences {
public:
    Preferences(Settings& settings, SettingsWindowHost& settingsWindow, ProcessEnd& processEnd,
        std::string path = kPreferencesFileName);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void OpenPref();
    // Writes the file, then ends the process. Runs once: a second call does nothing.
    void ExitPref();

private:
    void setRecord(const PreferenceValues& values);
    PreferenceValues record() const;
    void fillSettingsBoxes();

    Settings& m_settings;
    SettingsWindowHost& m_settingsWindow;
    ProcessEnd& m_processEnd;
    std::string m_path;
    bool m_exited = false;
};

} // namespace glossmill
