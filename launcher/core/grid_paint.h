// What a paint of the list grid draws, as a list of fills and texts in the
// grid's client coordinates, for the band of pixel lines being painted.
#pragma once

#include <vector>

#include "colours.h"
#include "entry_list.h"
#include "grid_model.h"

namespace loxar {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PaintOp {
  enum class Kind { Fill, Text };
  Kind kind = Kind::Fill;
  Rect rect;       // Fill: the area; Text: the text area the row's element is centred and cut in
  Colour colour = 0;
  int row = 0;     // Text: the list row whose element is drawn
  friend bool operator==(const PaintOp&, const PaintOp&) = default;
};

struct PaintState {
  bool focused = false;
  Colour focused_selection_background = 0;  // the system highlight colour
};

// The most pixel lines composed off-screen at once: a paint goes in bands of
// this height, so that its buffer stays small however tall the grid is.
inline constexpr int kPaintBandHeight = 256;

// `area` cut into bands of at most kPaintBandHeight pixel lines, from the top
// down; none when the area is empty.
std::vector<Rect> paint_bands(const Rect& area);

// The pixels of list row `row` while it is shown, its divider line included.
Rect display_row_rect(const GridModel& grid, int row);

// The drawing of the grid's pixels inside `area`, in order; only rows that meet
// `area` are drawn, so the cost follows the area, not the length of the list.
std::vector<PaintOp> plan_paint(const GridModel& grid, const EntryList& entries,
                                const PaintState& state, const Rect& area);

}  // namespace loxar
