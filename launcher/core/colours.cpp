// The row colour rules of the list grid.
#include "colours.h"

namespace loxar {

// Only the first byte decides, so an empty name gets the standard colours.
ColourPair ID2CLR(std::string_view name) {
  return name.starts_with('#') ? kMarkedRowColours : kStandardRowColours;
}

// Rows count from 1, so row k reads entries[k - 1]; with three entries, row 3 is the Close All row
// and gets the standard colours without its text being read.
ColourPair row_colours(const EntryList& entries, int row) {
  if (row == static_cast<int>(entries.size())) return kStandardRowColours;
  return ID2CLR(entries[row - 1]);
}

// The product name is matched anywhere, not only at its start.
int focused_selection_colour_index(std::string_view product_name) {
  return product_name.find("Windows 10") != std::string_view::npos ? kMenuHighlightColourIndex
                                                                   : kHighlightColourIndex;
}

}  // namespace loxar
