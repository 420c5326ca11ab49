// Grid geometry: row height, column width, rows shown and the scrolling of the selection.
#include "grid_model.h"

#include <gtest/gtest.h>

namespace loxar {
namespace {

GridModel grid_of(int rows, int row_height, int height) {
  GridModel grid;
  grid.row_count = rows;
  grid.row_height = row_height;
  grid.height = height;
  grid.width = 400;
  grid.column_width = 397;
  return grid;
}

TEST(GridModel, RowHeightAddsSpaceAndDivider) { EXPECT_EQ(row_height_for(35), 40); }

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(GridModel, ColumnIsMeasuredOnTheCharactersOfTheLongestElementUpToAHundred) {
  const struct {
    const char* what;
    EntryList entries;
    int length;
  } cases[] = {
      {"Close All alone", {"Close All"}, 9},
      {"a longer name", {"alpha", "a longer name", "Close All"}, 13},
      {"two-byte characters count once", {repeated("é", 12), "Close All"}, 12},
      {"three-byte characters count once", {"ソフトソフトソフトソフト", "Close All"}, 12},
      {"four-byte characters count once", {repeated("😀", 10), "Close All"}, 10},
      {"bytes above the limit, characters below", {repeated("ソ", 60), "Close All"}, 60},
      {"a hundred characters", {repeated("x", 100), "Close All"}, 100},
      {"longer names count a hundred", {repeated("é", 250), "Close All"}, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(measured_name_length(c.entries), c.length) << c.what;
}

TEST(GridModel, ColumnIsWidenedOnlyWhenItLeavesMoreThanTwoPixels) {
  const struct {
    int b_run_width, grid_width, expected;
  } cases[] = {
      {100, 530, 527},  // natural 106: widened to W - 3
      {100, 109, 106},  // natural + 2 == W: keeps its natural width
      {100, 108, 106},  // natural + 2 > W
      {100, 50, 106},   // runs past the right edge
      {100, 110, 107},  // natural + 2 < W by one: widened
  };
  for (const auto& c : cases)
    EXPECT_EQ(column_width_for(c.b_run_width, c.grid_width), c.expected)
        << c.b_run_width << " in " << c.grid_width;
}

TEST(GridModel, RowsShownAreTheWholeRowsThatFitUpToTheEndOfTheList) {
  const struct {
    int rows, height, top_row, fit, shown;
  } cases[] = {
      {5, 5 * 20 + 2, 1, 5, 5},  // fitted: every row, the 2 extra pixels make no row
      {5, 5 * 20 - 1, 1, 4, 4},  // one pixel short of the last row
      {5, 300, 1, 15, 5},        // taller than the list
      {10, 100, 8, 5, 3},        // scrolled near the end
      {3, 7, 1, 1, 1},           // shorter than a row: still one row
  };
  for (const auto& c : cases) {
    GridModel grid = grid_of(c.rows, 20, c.height);
    grid.top_row = c.top_row;
    EXPECT_EQ(rows_that_fit(grid), c.fit) << c.rows << " rows, height " << c.height;
    EXPECT_EQ(rows_shown(grid), c.shown) << c.rows << " rows, height " << c.height;
  }
}

TEST(GridModel, SelectionIsClampedToTheList) {
  GridModel grid = grid_of(4, 20, 82);
  select_row(grid, 0);
  EXPECT_EQ(grid.selected_row, 1);
  select_row(grid, 9);
  EXPECT_EQ(grid.selected_row, 4);
}

TEST(GridModel, ListScrollsOnlyWhenTheSelectionLeavesTheVisibleRows) {
  GridModel grid = grid_of(20, 20, 100);  // 5 rows fit
  select_row(grid, 5);
  EXPECT_EQ(grid.top_row, 1);
  select_row(grid, 6);
  EXPECT_EQ(grid.top_row, 2);  // just enough to show row 6 at the bottom
  select_row(grid, 3);
  EXPECT_EQ(grid.top_row, 2);
  select_row(grid, 1);
  EXPECT_EQ(grid.top_row, 1);
  select_row(grid, 20);
  EXPECT_EQ(grid.top_row, 16);
}

TEST(GridModel, ResizeKeepsTheSelectionInViewAndLeavesNoEmptyRowsWhileScrolled) {
  GridModel grid = grid_of(20, 20, 100);
  select_row(grid, 12);  // rows 8..12 shown
  grid.height = 40;
  keep_selection_visible(grid);
  EXPECT_EQ(grid.top_row, 11);
  grid.height = 20 * 20 + 2;
  keep_selection_visible(grid);
  EXPECT_EQ(grid.top_row, 1);
  EXPECT_EQ(rows_shown(grid), 20);
}

}  // namespace
}  // namespace loxar
