// Routing of presses, double clicks, keys and the wheel on the list grid.
#include "grid_input.h"

#include <gtest/gtest.h>

namespace loxar {
namespace {

// EXPECT_EQ compares whole commands, so a route must set exactly the fields named here and leave
// the rest at their defaults.
constexpr GridCommand kNothing{};
constexpr GridCommand kAct{.run_row_action = true};
constexpr GridCommand kEnd{.end_dialog = true};
GridCommand select(int row) { return {.select_row = row}; }
GridCommand select_and_act(int row) { return {.select_row = row, .run_row_action = true}; }

// Four rows of 20 pixels fitted to a grid 200 wide: the column ends at R = 197,
// row k's divider line is y = 20k - 1, and row 2 is selected.
GridModel fitted_grid() {
  // Rows and selection are counted from 1.
  GridModel grid;
  grid.row_count = 4;
  grid.row_height = 20;
  grid.width = 200;
  // The height of 82 fits the 4 rows exactly, with the 2 extra pixels.
  grid.height = 4 * 20 + 2;
  // This leaves 3 pixels right of the column, the width column_width_for gives a widened column (W
  // - 3).
  grid.column_width = 197;
  grid.selected_row = 2;
  return grid;
}

struct PointCase {
  const char* what;
  int x, y;
  GridCommand expected;
};

// A route function is passed in so that press, double click and secondary press share one table
// form, each case labelled by what.
void expect_routes(GridCommand (*route)(const GridModel&, int, int), const GridModel& grid,
                   std::initializer_list<PointCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(route(grid, c.x, c.y), c.expected) << c.what;
}

TEST(GridInput, PressSelectsTheRowThenActsExceptInTheDeadZones) {
  expect_routes(route_press, fitted_grid(),
                {
                    {"another row", 100, 50, select_and_act(3)},
                    {"the selected row", 100, 30, kAct},
                    {"topmost pixel line", 100, 0, select_and_act(1)},
                    {"leftmost pixel column", 0, 50, select_and_act(3)},
                    {"last pixel line of the cell above a divider", 100, 17, select_and_act(1)},
                    {"pixel line after a divider zone", 100, 42, select_and_act(3)},
                    {"divider line under row 1", 100, 19, kNothing},
                    {"one above that divider", 100, 18, select_and_act(1)},
                    {"boundary under row 1", 100, 20, kNothing},
                    {"one below the boundary", 100, 21, kNothing},
                    {"divider of the last row", 100, 79, kNothing},
                    {"strip under the last row", 100, 80, kNothing},
                    {"last pixel line of the grid", 100, 81, kNothing},
                    {"divider zone at x = 0", 0, 20, kNothing},
                    {"column edge R - 1", 196, 50, kNothing},
                    {"column edge R", 197, 50, kNothing},
                    {"column edge R + 1", 198, 50, kNothing},
                    {"column edge over a divider", 197, 20, kNothing},
                    {"right of the column edge", 199, 50, kAct},
                    {"right of the column on a divider", 199, 20, kAct},
                });
}

TEST(GridInput, PressBelowTheRowsShownActsOnTheCurrentRow) {
  GridModel grid = fitted_grid();
  grid.height = 200;  // rows no longer fill the grid
  expect_routes(route_press, grid,
                {
                    {"just past the divider zone", 100, 82, kAct},
                    {"far below", 100, 150, kAct},
                    {"divider zone under the last row", 100, 81, kNothing},
                });
}

TEST(GridInput, PressOnAScrolledGridSelectsTheRowShownThere) {
  GridModel grid = fitted_grid();
  grid.row_count = 10;
  grid.top_row = 5;
  grid.selected_row = 5;
  // With the top row at 5, y = 30 falls on the second row shown, so 5 + 30 / 20 = 6.
  EXPECT_EQ(route_press(grid, 100, 30), select_and_act(6));
}

TEST(GridInput, DoubleClickActsOnlyOnTheSelectedRowAndNeverMovesTheSelection) {
  // Here a divider line or the column edge at 196 still counts as the selected row. From x = 197
  // rightwards, and below the rows, nothing happens, which differs from a press.
  expect_routes(route_double_click, fitted_grid(),
                {
                    {"selected row", 100, 30, kAct},
                    {"selected row at x = 0", 0, 30, kAct},
                    {"selected row's divider line", 100, 39, kAct},
                    {"selected row's column edge", 196, 30, kAct},
                    {"row above", 100, 10, kNothing},
                    {"row below", 100, 45, kNothing},
                    {"right of the column", 197, 30, kNothing},
                    {"below the rows shown", 100, 81, kNothing},
                });
  GridModel first_selected = fitted_grid();
  first_selected.selected_row = 1;
  EXPECT_EQ(route_double_click(first_selected, 100, 0), kAct) << "topmost pixel line";
}

TEST(GridInput, SecondaryPressOnlySelects) {
  expect_routes(route_secondary_press, fitted_grid(),
                {
                    {"another row", 100, 70, select(4)},
                    {"a divider line", 100, 59, select(3)},
                    {"the selected row", 100, 30, kNothing},
                    {"right of the column", 198, 70, kNothing},
                    {"strip under the last row", 100, 80, kNothing},
                });
  GridModel taller = fitted_grid();
  taller.height = 200;
  EXPECT_EQ(route_secondary_press(taller, 100, 150), kNothing) << "below the rows shown";
}

TEST(GridInput, WheelMovesTheSelectionOverTheRowsShown) {
  GridModel grid = fitted_grid();
  grid.row_count = 20;
  // Four rows fit in 82 pixels.
  grid.selected_row = 3;  // 4 rows fit
  const struct {
    const char* what;
    int y, delta;
    Modifiers modifiers;
    bool middle;
    GridCommand expected;
  } cases[] = {
      {"away from the user", 30, 120, {}, false, select(2)},
      {"towards the user", 30, -120, {}, false, select(4)},
      {"a fraction of a notch", 30, -30, {}, false, select(4)},
      {"middle button held, down", 30, -120, {}, true, select(7)},
      {"middle button held, up", 30, 120, {}, true, select(1)},
      {"with Shift", 30, -120, {.shift = true}, false, kNothing},
      {"with Ctrl", 30, -120, {.ctrl = true}, false, kNothing},
      {"below the rows shown", 90, -120, {}, false, kNothing},
      {"no movement", 30, 0, {}, false, kNothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(route_wheel(grid, 100, c.y, c.delta, c.modifiers, c.middle), c.expected) << c.what;
  // The width is 200, so x runs from 0 to 199; -5 and 200 both fall outside.
  EXPECT_EQ(route_wheel(grid, -5, 30, -120, {}, false), kNothing) << "pointer left of the grid";
  EXPECT_EQ(route_wheel(grid, 200, 30, -120, {}, false), kNothing) << "pointer right of the grid";
}

TEST(GridInput, KeysMoveTheSelectionOrDoNothing) {
  // Ten rows, four fit, row 5 selected.
  GridModel grid = fitted_grid();
  grid.row_count = 10;
  // Rows 2 to 5 are shown and 4 fit, so a page is 4 rows: Page Down goes 5 + 4 = 9 and Page Up
  // goes 5 - 4 = 1. Ctrl with the page keys jumps to the ends, while Ctrl with the arrows does
  // nothing and Shift changes nothing. Enter acts under any modifier, Escape ends the dialog, and
  // every other key listed gives nothing.
  grid.top_row = 2;
  grid.selected_row = 5;
  constexpr Modifiers none{}, shift{.shift = true}, ctrl{.ctrl = true};
  const struct {
    const char* what;
    int key;
    Modifiers modifiers;
    GridCommand expected;
  } cases[] = {
      {"Up", kKeyUp, none, select(4)},
      {"Shift+Up", kKeyUp, shift, select(4)},
      {"Ctrl+Up", kKeyUp, ctrl, kNothing},
      {"Down", kKeyDown, none, select(6)},
      {"Shift+Down", kKeyDown, shift, select(6)},
      {"Ctrl+Down", kKeyDown, ctrl, kNothing},
      {"Home", kKeyHome, none, select(1)},
      {"End", kKeyEnd, none, select(10)},
      {"Page Up", kKeyPageUp, none, select(1)},
      {"Page Down", kKeyPageDown, none, select(9)},
      {"Ctrl+Page Up", kKeyPageUp, ctrl, select(1)},
      {"Ctrl+Page Down", kKeyPageDown, ctrl, select(10)},
      {"Enter", kKeyEnter, none, kAct},
      {"Shift+Enter", kKeyEnter, shift, kAct},
      {"Ctrl+Enter", kKeyEnter, ctrl, kAct},
      {"Escape", kKeyEscape, none, kEnd},
      {"Left", 37, none, kNothing},
      {"Ctrl+Right", 39, ctrl, kNothing},
      {"Tab", 9, none, kNothing},
      {"Shift+Tab", 9, shift, kNothing},
      {"F1", 112, none, kNothing},
      {"letter A", 'A', none, kNothing},
      {"digit 1", '1', none, kNothing},
      {"Space", ' ', none, kNothing},
      {"Backspace", 8, none, kNothing},
      {"Ctrl+C", 'C', ctrl, kNothing},
      {"Ctrl+keypad plus", 107, ctrl, kNothing},
      {"Ctrl+keypad minus", 109, ctrl, kNothing},
  };
  for (const auto& c : cases) EXPECT_EQ(route_key(grid, c.key, c.modifiers), c.expected) << c.what;
}

TEST(GridInput, KeysStopAtTheEndsOfTheList) {
  GridModel grid = fitted_grid();
  grid.row_count = 10;
  // With the selection already at the first row, a key that would move upward returns no command
  // rather than re-selecting row 1.
  grid.selected_row = 1;
  EXPECT_EQ(route_key(grid, kKeyUp, {}), kNothing);
  EXPECT_EQ(route_key(grid, kKeyHome, {}), kNothing);
  EXPECT_EQ(route_key(grid, kKeyPageUp, {}), kNothing);
  grid.top_row = 7;
  grid.selected_row = 10;
  EXPECT_EQ(route_key(grid, kKeyDown, {}), kNothing);
  EXPECT_EQ(route_key(grid, kKeyEnd, {}), kNothing);
  grid.selected_row = 8;
  // A page from row 8 would reach 12, so it stops at the last row, 10.
  EXPECT_EQ(route_key(grid, kKeyPageDown, {}), select(10));
}

TEST(GridInput, SingleRowListRoutesEveryChoiceToItsOnlyRow) {
  GridModel grid = fitted_grid();
  grid.row_count = 1;
  grid.selected_row = 1;
  // 22 pixels hold the single row plus the 2 extra pixels.
  grid.height = 22;
  EXPECT_EQ(route_press(grid, 100, 10), kAct);
  EXPECT_EQ(route_double_click(grid, 100, 10), kAct);
  EXPECT_EQ(route_key(grid, kKeyEnter, {}), kAct);
  // Down from the only row is already at the end, so it gives no command.
  EXPECT_EQ(route_key(grid, kKeyDown, {}), kNothing);
}

}  // namespace
}  // namespace loxar
