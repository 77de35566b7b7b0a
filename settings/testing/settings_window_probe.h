// Test support: whether the settings window exists (loaded, shown or hidden).
#pragma once

namespace glossmill::testing {

// Windows closed with the close box count until Qt has deleted them; send the
// posted DeferredDelete events first.
bool isSettingsWindowLoaded();

} // namespace glossmill::testing
