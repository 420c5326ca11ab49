// Routing of the list grid's mouse and keyboard input. The grid offers no
// drags: presses in the column-edge and row-divider zones do nothing at all.
#include "grid_input.h"

#include <algorithm>

namespace loxar {

namespace {

// select_row 0 keeps the selection; no action and no end of the dialog are asked for.
constexpr GridCommand kNothing{};
constexpr GridCommand kRowAction{.run_row_action = true};

// The grid's leftmost pixel column belongs to the column, like the cell next to it.
bool inside_column(const GridModel& grid, int x) { return x >= 0 && x < grid.column_width; }

// A three-pixel zone around boundary R: R = 200 gives x from 199 to 201, and 199 also lies inside
// the column, so route_press tests this zone first.
bool on_column_edge(const GridModel& grid, int x) {
  return x >= grid.column_width - 1 && x <= grid.column_width + 1;
}

bool on_row_divider(const GridModel& grid, int y) {
  const int k = (y + 1) / grid.row_height;  // the nearest boundary below or at y + 1
  const int boundary = k * grid.row_height;
  return k >= 1 && k <= rows_shown(grid) && y >= boundary - 1 && y <= boundary + 1;
}

// The display row (from 1) under pixel line y, or 0 outside the rows shown.
int display_row_at(const GridModel& grid, int y) {
  // Division truncates toward zero, so without this y = -5 would land in display row 1.
  if (y < 0) return 0;
  const int k = y / grid.row_height + 1;
  return k <= rows_shown(grid) ? k : 0;
}

int list_row(const GridModel& grid, int display_row) { return grid.top_row + display_row - 1; }

// Clamps to 1..N; a target equal to the current selection, such as Up on row 1, gives no command
// at all.
GridCommand select(const GridModel& grid, int row) {
  const int target = std::clamp(row, 1, grid.row_count);
  if (target == grid.selected_row) return kNothing;
  return {.select_row = target};
}

GridCommand select_and_act(int row) { return {.select_row = row, .run_row_action = true}; }

}  // namespace

// The edge and divider zones swallow the press first. Right of the column, below the last shown
// row, or on the selected row, the action runs on the current selection; another row is selected
// and acted on in one command.
GridCommand route_press(const GridModel& grid, int x, int y) {
  if (on_column_edge(grid, x)) return kNothing;
  if (inside_column(grid, x) && on_row_divider(grid, y)) return kNothing;
  if (!inside_column(grid, x)) return kRowAction;
  const int k = display_row_at(grid, y);
  if (k == 0) return kRowAction;
  const int row = list_row(grid, k);
  if (row == grid.selected_row) return kRowAction;
  return select_and_act(row);
}

GridCommand route_double_click(const GridModel& grid, int x, int y) {
  const int k = display_row_at(grid, y);
  if (inside_column(grid, x) && k != 0 && list_row(grid, k) == grid.selected_row) return kRowAction;
  return kNothing;
}

GridCommand route_secondary_press(const GridModel& grid, int x, int y) {
  const int k = display_row_at(grid, y);
  if (!inside_column(grid, x) || k == 0) return kNothing;
  return select(grid, list_row(grid, k));
}

GridCommand route_wheel(const GridModel& grid, int x, int y, int delta, Modifiers modifiers,
                        bool middle_button_down) {
  const bool over_row_shown = x >= 0 && x < grid.width && display_row_at(grid, y) != 0;
  if (!over_row_shown || delta == 0 || modifiers.shift || modifiers.ctrl) return kNothing;
  const int step = middle_button_down ? rows_that_fit(grid) : 1;
  // Positive delta moves up. Selected 3, page 8, middle button held: 3 - 8 = -5, clamped to row 1.
  return select(grid, grid.selected_row + (delta > 0 ? -step : step));
}

GridCommand route_key(const GridModel& grid, int key, Modifiers modifiers) {
  const int page = rows_that_fit(grid);
  switch (key) {
    case kKeyEscape:
      return {.end_dialog = true};
    case kKeyEnter:
      return kRowAction;
    case kKeyUp:
      return modifiers.ctrl ? kNothing : select(grid, grid.selected_row - 1);
    case kKeyDown:
      return modifiers.ctrl ? kNothing : select(grid, grid.selected_row + 1);
    case kKeyHome:
      return select(grid, 1);
    case kKeyEnd:
      return select(grid, grid.row_count);
    case kKeyPageUp:
      return select(grid, modifiers.ctrl ? 1 : grid.selected_row - page);
    // Selected 5, page 8, N = 10: row 13 is asked for and clamped to 10.
    case kKeyPageDown:
      return select(grid, modifiers.ctrl ? grid.row_count : grid.selected_row + page);
    default:
      return kNothing;
  }
}

}  // namespace loxar
