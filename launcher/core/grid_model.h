// The list grid's state and its arithmetic: row height, column width, the
// rows that fit, and selection moves that keep the selection in view. Pure
// arithmetic; the Windows layer feeds it pixel sizes, and painting and input
// work from it.
#pragma once

#include "entry_list.h"

namespace loxar {

inline constexpr int kGridMargin = 20;            // right and bottom margins, pixels
inline constexpr int kLongestMeasuredName = 100;  // characters counted for the column width

struct GridModel {
  int row_count = 1;     // N
  int selected_row = 1;  // the Row number, 1..N
  int top_row = 1;       // the list row shown on the first display row
  int row_height = 1;    // pixels, the same for every row
  int width = 0;         // client width W
  int height = 0;        // client height H
  int column_width = 0;  // the column's right boundary R
};

// Row height from the font's cell height: 4 pixels of space and the divider.
int row_height_for(int text_metric_height);

// How many characters of capital B the column's natural width is measured on:
// as many as the longest element has characters (code points), at most 100.
int measured_name_length(const EntryList& entries);

// The column's width: its natural width (B-run width + 6), widened to fill a
// grid of width `grid_width` when it is narrow enough.
int column_width_for(int b_run_width, int grid_width);

// Whole rows that fit in the grid's height (at least 1, for scrolling).
int rows_that_fit(const GridModel& grid);

// Rows drawn from the top: the rows that fit, or fewer at the end of the list.
int rows_shown(const GridModel& grid);

// Moves the selection to `row` (clamped to 1..N) and scrolls just enough to
// keep it among the rows that fit.
void select_row(GridModel& grid, int row);

// Keeps the selection in view after the height changed.
void keep_selection_visible(GridModel& grid);

}  // namespace loxar
