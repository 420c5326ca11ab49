// Centring the launcher dialog and fitting it to the list grid's rows.
#include "fit_dialog.h"

#include "fit.h"

namespace loxar::win {
namespace {

Rect window_rect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right, r.bottom};
}

int outer_height(HWND window) {
  const Rect r = window_rect(window);
  return r.bottom - r.top;
}

// For a top-level window: its top-left corner and width stay.
void set_outer_height(HWND window, int height) {
  const Rect r = window_rect(window);
  (void)MoveWindow(window, r.left, r.top, r.right - r.left, height, TRUE);
}

}  // namespace

void centre_on_screen(HWND window) {
  const Rect screen = window_rect(GetDesktopWindow());
  const Rect own = window_rect(window);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  const Point corner = centred_position(screen, width, height);
  (void)MoveWindow(window, corner.x, corner.y, width, height, TRUE);
}

void BRWFITHEIGHT(GridWindow& grid) {
  const HWND dialog = GetParent(grid.hwnd());
  grid.release_bottom_margin();
  const FitHeights heights = fitted_heights(grid.row_count(), grid.row_height(), grid.data_height(),
                                            grid.outer_height(), outer_height(dialog));
  grid.set_outer_height(heights.grid_outer_height);
  set_outer_height(dialog, heights.dialog_outer_height);
  centre_on_screen(dialog);
}

}  // namespace loxar::win
