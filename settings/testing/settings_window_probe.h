// Test support: the settings window as it is loaded now, found among the
// application's top-level windows, and its controls found by their names.
#pragma once

class QLineEdit;
class QPushButton;
class QWidget;

namespace glossmill {
class SettingsWindow;
}

namespace glossmill::testing {

// Windows closed with the close box count until Qt has deleted them; send the
// posted DeferredDelete events first.
bool isSettingsWindowLoaded();
// Throws MissingControl (widgets/testing/named_control.h) when none is loaded.
SettingsWindow& loadedSettingsWindow();

// A box of a settings window by its name: "txtCutNumber", "txtLength" or
// "txtSpace". Throws MissingControl where it is missing, as every lookup below.
QLineEdit& settingsBox(const QWidget& settingsWindow, const char* name);

// The controls of a settings window by what they are for, as QTest takes them.
QLineEdit* mashCountBox(const QWidget& settingsWindow);
QLineEdit* ratioBox(const QWidget& settingsWindow);
QLineEdit* symbolBox(const QWidget& settingsWindow);
QPushButton* backButton(const QWidget& settingsWindow);

} // namespace glossmill::testing
