// Colour values and the row colour rules of the list grid.
#pragma once

#include <cstdint>
#include <string_view>

#include "entry_list.h"

namespace loxar {

// A Windows colour value: red in the low byte, blue in the high byte.
using Colour = std::uint32_t;

struct ColourPair {
  Colour text;
  Colour background;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kGridBackground = 0x00FFFF;  // yellow
inline constexpr ColourPair kStandardRowColours{kBlack, 0x7FAAFF};
inline constexpr ColourPair kMarkedRowColours{kWhite, 0x008000};
inline constexpr ColourPair kUnfocusedSelectionColours{kBlack, 0xC0C0C0};

// Marked colours for a name whose first character is '#', else standard.
ColourPair ID2CLR(std::string_view name);

// The colours of row `row` (from 1): the last row is always standard.
ColourPair row_colours(const EntryList& entries, int row);

// System colour indexes for the focused selection's background.
inline constexpr int kHighlightColourIndex = 13;      // COLOR_HIGHLIGHT
inline constexpr int kMenuHighlightColourIndex = 29;  // COLOR_MENUHILIGHT

// The system colour index of the focused selection's background, chosen by the
// operating system's product name.
int focused_selection_colour_index(std::string_view product_name);

}  // namespace loxar
