// Window rectangles and outer heights, the same for the dialog and the grid.
#include "window_geometry.h"

namespace loxar::win {

RECT client_rect(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r;
}

RECT placed_rect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // A top-level window's parent is the desktop, whose coordinates are the screen's.
  MapWindowPoints(nullptr, GetAncestor(window, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int outer_height(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

void set_outer_height(HWND window, int height) {
  const RECT r = placed_rect(window);
  (void)MoveWindow(window, r.left, r.top, r.right - r.left, height, TRUE);
}

}  // namespace loxar::win
