// The paint plan of the list grid: background, cells, lines and texts.
#include "grid_paint.h"

#include <algorithm>

namespace loxar {

namespace {

constexpr int kTextInsetX = 3;      // text area inside the cell, left and right
constexpr int kTextInsetY = 2;      // text area inside the cell, top and bottom
constexpr int kTextRightLimit = 4;  // the text ends this far inside the grid's right edge

// Half-open rectangles overlap here; rectangles that only touch, or an empty one, never meet.
bool meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

PaintOp fill(Rect rect, Colour colour) { return {PaintOp::Kind::Fill, rect, colour, 0}; }

ColourPair colours_of(const GridModel& grid, const EntryList& entries, const PaintState& state,
                      int row) {
  // Unselected rows take their colours from the entries; the selected row shows white on the
  // system highlight while focused, and a fixed pair otherwise.
  if (row != grid.selected_row) return row_colours(entries, row);
  if (state.focused) return {kWhite, state.focused_selection_background};
  return kUnfocusedSelectionColours;
}

void plan_row(const GridModel& grid, const EntryList& entries, const PaintState& state, int row,
              std::vector<PaintOp>& plan) {
  const Rect band = display_row_rect(grid, row);
  const int divider = band.bottom - 1;
  const ColourPair colours = colours_of(grid, entries, state, row);
  plan.push_back(fill({0, band.top, grid.column_width, divider}, colours.background));
  // The row's last pixel line is the divider, black across column_width + 1 so that it joins the
  // column line; the cell fill above stops short of it.
  plan.push_back(fill({0, divider, grid.column_width + 1, band.bottom}, kBlack));
  // The text ends 4 pixels inside the grid's right edge even when the column is wider than the
  // grid.
  const Rect text{kTextInsetX, band.top + kTextInsetY,
                  std::min(grid.column_width - kTextInsetX, grid.width - kTextRightLimit),
                  divider - kTextInsetY};
  plan.push_back({PaintOp::Kind::Text, text, colours.text, row});
}

}  // namespace

std::vector<Rect> paint_bands(const Rect& area) {
  std::vector<Rect> bands;
  if (area.left >= area.right) return bands;
  for (int top = area.top; top < area.bottom; top += kPaintBandHeight)
    bands.push_back({area.left, top, area.right, std::min(top + kPaintBandHeight, area.bottom)});
  return bands;
}

Rect display_row_rect(const GridModel& grid, int row) {
  const int top = (row - grid.top_row) * grid.row_height;
  return {0, top, grid.column_width + 1, top + grid.row_height};
}

std::vector<PaintOp> plan_paint(const GridModel& grid, const EntryList& entries,
                                const PaintState& state, const Rect& area) {
  std::vector<PaintOp> plan;
  if (area.left >= area.right || area.top >= area.bottom) return plan;
  plan.push_back(fill(area, kGridBackground));

  const int first_shown = grid.top_row;
  const int last_shown = grid.top_row + rows_shown(grid) - 1;
  const int first = std::max(first_shown, grid.top_row + std::max(area.top, 0) / grid.row_height);
  const int last = std::min(last_shown, grid.top_row + (area.bottom - 1) / grid.row_height);
  for (int row = first; row <= last; ++row)
    if (meets(display_row_rect(grid, row), area)) plan_row(grid, entries, state, row, plan);

  // The column line runs the grid's full height, below the last row too.
  const Rect column_line{grid.column_width, 0, grid.column_width + 1, grid.height};
  if (meets(column_line, area)) plan.push_back(fill(column_line, kBlack));
  return plan;
}

}  // namespace loxar
