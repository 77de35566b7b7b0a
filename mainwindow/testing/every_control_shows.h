// Test support: whether a shown main window lies on its screen's free area and
// shows every control of its tool row and the start of its document box.
// A window without its count box or document box throws MissingControl.
#pragma once

#include <gtest/gtest.h>

namespace glossmill {
class MainWindow;
}

namespace glossmill::testing {

::testing::AssertionResult everyControlShows(const MainWindow& window);

} // namespace glossmill::testing
