// The list grid's geometry and the moves of its selection.
#include "grid_model.h"

#include <algorithm>

namespace loxar {

namespace {

constexpr int kRowSpacing = 4;        // space around the text in a row
constexpr int kDividerThickness = 1;  // the line under each row
constexpr int kColumnPadding = 6;     // added to the B-run width
constexpr int kRightStrip = 2;        // pixels right of the column line when widened

// Every byte of UTF-8 but the continuation bytes (10xxxxxx) begins a character.
int character_count(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

int row_height_for(int text_metric_height) {
  return text_metric_height + kRowSpacing + kDividerThickness;
}

int measured_name_length(const EntryList& entries) {
  int longest = 0;
  for (const std::string& element : entries) longest = std::max(longest, character_count(element));
  return std::min(longest, kLongestMeasuredName);
}

int column_width_for(int b_run_width, int grid_width) {
  const int natural = b_run_width + kColumnPadding;
  if (natural + kRightStrip < grid_width) return grid_width - kRightStrip - kDividerThickness;
  return natural;
}

int rows_that_fit(const GridModel& grid) { return std::max(1, grid.height / grid.row_height); }

int rows_shown(const GridModel& grid) {
  return std::min(rows_that_fit(grid), grid.row_count - grid.top_row + 1);
}

void select_row(GridModel& grid, int row) {
  grid.selected_row = std::clamp(row, 1, grid.row_count);
  keep_selection_visible(grid);
}

void keep_selection_visible(GridModel& grid) {
  const int fit = rows_that_fit(grid);
  // No empty rows at the bottom while rows above the top are out of sight.
  grid.top_row = std::clamp(grid.top_row, 1, std::max(1, grid.row_count - fit + 1));
  if (grid.selected_row < grid.top_row) grid.top_row = grid.selected_row;
  if (grid.selected_row >= grid.top_row + fit) grid.top_row = grid.selected_row - fit + 1;
}

}  // namespace loxar
