// Drawing a paint plan of the list grid on a device context.
#pragma once

#include <windows.h>

#include <vector>

#include "entry_list.h"
#include "grid_paint.h"

namespace loxar::win {

// Fills and texts in plan order; texts in `font`, one line centred in their
// area and cut at its edges.
void draw_paint_plan(HDC dc, const std::vector<PaintOp>& plan, const EntryList& entries,
                     HFONT font);

}  // namespace loxar::win
