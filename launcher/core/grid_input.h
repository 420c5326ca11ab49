// How presses, double clicks, keys and the wheel on the list grid are routed:
// to a move of the selection, to the row action, or to the dialog's end.
#pragma once

#include "grid_model.h"

namespace loxar {

// Virtual-key codes the grid routes.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
};

// What an input asks for. `select_row` is 0 when the selection stays.
struct GridCommand {
  int select_row = 0;
  bool run_row_action = false;
  bool end_dialog = false;
  friend bool operator==(const GridCommand&, const GridCommand&) = default;
};

// The primary button pressed at (x, y) of the grid's client area.
GridCommand route_press(const GridModel& grid, int x, int y);

// The second press of a double click at (x, y).
GridCommand route_double_click(const GridModel& grid, int x, int y);

// The secondary button pressed at (x, y).
GridCommand route_secondary_press(const GridModel& grid, int x, int y);

// The wheel turned by `delta` (positive away from the user) at (x, y).
GridCommand route_wheel(const GridModel& grid, int x, int y, int delta, Modifiers modifiers,
                        bool middle_button_down);

// A key-down (not a system key) with virtual-key code `key`.
GridCommand route_key(const GridModel& grid, int key, Modifiers modifiers);

}  // namespace loxar
