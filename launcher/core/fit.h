// Fitting the dialog's height to the list, and centring a window on the screen.
#pragma once

#include "grid_paint.h"

namespace loxar {

// Windows keeps window coordinates in 16 signed bits: no window is made taller.
inline constexpr int kMaxWindowHeight = 32767;

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The top-left corner that centres a window of outer size w x h on `screen`.
Point centred_position(const Rect& screen, int w, int h);

struct FitHeights {
  int grid_outer_height;
  int dialog_outer_height;
  friend bool operator==(const FitHeights&, const FitHeights&) = default;
};

// The new outer heights of grid and dialog that give the grid a data area of
// `rows` x `row_height` + 2 pixels.
FitHeights fitted_heights(int rows, int row_height, int data_height, int grid_outer_height,
                          int dialog_outer_height);

}  // namespace loxar
