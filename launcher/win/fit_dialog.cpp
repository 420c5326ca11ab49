// Centring the launcher dialog and fitting it to the list grid's rows.
#include "fit_dialog.h"

#include "fit.h"
#include "window_geometry.h"

namespace loxar::win {
namespace {

// Returns the outer rectangle in screen coordinates; given the desktop window, it gives the
// rectangle the dialog is centred in.
Rect screen_rect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

void centre_on_screen(HWND window) {
  const Rect screen = screen_rect(GetDesktopWindow());
  const Rect own = screen_rect(window);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  const Point corner = centred_position(screen, width, height);
  (void)MoveWindow(window, corner.x, corner.y, width, height, TRUE);
}

void BRWFITHEIGHT(GridWindow& grid) {
  const HWND dialog = GetParent(grid.hwnd());
  // The height stops following the dialog here, before the resize: otherwise the next paint's
  // layout() would stretch the grid back to the dialog's bottom margin and undo the fitted height.
  grid.release_bottom_margin();
  const FitHeights heights = fitted_heights(grid.row_count(), grid.row_height(), grid.data_height(),
                                            outer_height(grid.hwnd()), outer_height(dialog));
  set_outer_height(grid.hwnd(), heights.grid_outer_height);
  set_outer_height(dialog, heights.dialog_outer_height);
  // A height change keeps the top-left corner, so the dialog has moved off-centre.
  centre_on_screen(dialog);
}

}  // namespace loxar::win
