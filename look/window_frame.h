// Room on the screen for the window manager's frame around a top-level window.
// The frame is not known before the window is first shown, so a window that is
// sized or placed before then keeps this much room for it.
#pragma once

#include <QSize>

namespace glossmill::ui {

// In pixels: the frame's borders together, across and down, and its title bar.
inline constexpr int kFrameAllowance = 16;
inline constexpr int kTitleAllowance = 32;
// All that the frame adds to a window's size.
inline constexpr QSize kFramedExtra(kFrameAllowance, kFrameAllowance + kTitleAllowance);

} // namespace glossmill::ui
