// The arithmetic of fitting the dialog to the list and of centring a window.
#include "fit.h"

#include <algorithm>

namespace loxar {

namespace {

// The data area is this much taller than its rows.
constexpr int kSpaceBelowLastRow = 2;

}  // namespace

Point centred_position(const Rect& screen, int w, int h) {
  const int screen_width = screen.right - screen.left;
  const int screen_height = screen.bottom - screen.top;
  return {screen.left + screen_width / 2 - w / 2, screen.top + screen_height / 2 - h / 2};
}

FitHeights fitted_heights(int rows, int row_height, int data_height, int grid_outer_height,
                          int dialog_outer_height) {
  // Everything of the dialog outside the grid's data area keeps its height, so
  // the rows that keep the dialog within kMaxWindowHeight follow from it; the
  // rows beyond them are reached by scrolling.
  const int dialog_rest = dialog_outer_height - data_height;
  const int rows_within_limit = (kMaxWindowHeight - dialog_rest - kSpaceBelowLastRow) / row_height;
  const int rows_fitted = std::clamp(rows_within_limit, 0, rows);

  const int difference = rows_fitted * row_height + kSpaceBelowLastRow - data_height;
  return {grid_outer_height + difference, dialog_outer_height + difference};
}

}  // namespace loxar
