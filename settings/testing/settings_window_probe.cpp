/*
 * Finds the settings window among the application's top-level widgets by its type, and reaches its
 * controls through namedControl by the object names that createControls gives them. A lookup that
 * fails throws MissingControl. A window that was closed but not yet deleted is still found, so it
 * still counts as loaded.
 */
#include "settings/testing/settings_window_probe.h"

#include "settings/settings_window.h"
#include "widgets/testing/named_control.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace glossmill::testing {
namespace {

SettingsWindow* findLoaded()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // qobject_cast gives null for every other kind of top-level widget, so the loop passes
        // over them.
        if (auto* settings = qobject_cast<SettingsWindow*>(window))
            return settings;
    }
    return nullptr;
}

} // namespace

bool isSettingsWindowLoaded()
{
    return findLoaded() != nullptr;
}

SettingsWindow& loadedSettingsWindow()
{
    SettingsWindow* loaded = findLoaded();
    if (!loaded)
        throw MissingControl("frmSettings");
    return *loaded;
}

QLineEdit& settingsBox(const QWidget& settingsWindow, const char* name)
{
    return namedControl<QLineEdit>(settingsWindow, name);
}

QLineEdit* mashCountBox(const QWidget& settingsWindow)
{
    return &settingsBox(settingsWindow, "txtCutNumber");
}

QLineEdit* ratioBox(const QWidget& settingsWindow)
{
    return &settingsBox(settingsWindow, "txtLength");
}

QLineEdit* symbolBox(const QWidget& settingsWindow)
{
    return &settingsBox(settingsWindow, "txtSpace");
}

QPushButton* backButton(const QWidget& settingsWindow)
{
    return &namedControl<QPushButton>(settingsWindow, "cmdBack");
}

} // namespace glossmill::testing
