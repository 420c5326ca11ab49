// Window rectangles and outer heights, the same for the dialog and the grid.
#pragma once

#include <windows.h>

namespace loxar::win {

RECT client_rect(HWND window);

// The outer rectangle where the window is placed: in its parent's client
// coordinates for a child window, in screen coordinates for a top-level one.
RECT placed_rect(HWND window);

int outer_height(HWND window);

// Moves the window to a new outer height, keeping its top-left corner and width.
void set_outer_height(HWND window, int height);

}  // namespace loxar::win
