// Placing the launcher dialog on the screen and fitting its height to the list.
#pragma once

#include <windows.h>

#include "grid_window.h"

namespace loxar::win {

// Moves a top-level window to the centre of the screen, keeping its size.
void centre_on_screen(HWND window);

// Gives the grid exactly the height of its rows plus 2 pixels, changes its
// dialog's height by as much and centres the dialog again.
void BRWFITHEIGHT(GridWindow& grid);

}  // namespace loxar::win
