#include "settings/testing/settings_window_probe.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace glossmill::testing {

bool isSettingsWindowLoaded()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
        [](const QWidget* w) { return w->objectName() == QLatin1String("frmSettings"); });
}

} // namespace glossmill::testing
