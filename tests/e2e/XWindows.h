#pragma once
// What other clients of an X display do to the game's window, for the runs
// on a real display. Kept apart: Xlib's macros clash with the test framework.
#include <string>

namespace e2e {

// What a window manager's kill does: every top-level window on the X
// display is destroyed by a client of its own. False when the display
// cannot be opened or has no window.
bool DestroyTopLevelWindows(const std::string& display);

} // namespace e2e
