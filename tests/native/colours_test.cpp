// Row colours: marked names, the last row, and the focused selection's colour index.
#include "colours.h"

#include <gtest/gtest.h>

namespace loxar {
namespace {

// Only a '#' in the first byte gives kMarkedRowColours. An inner '#', or one after a blank, gives
// the standard pair, and the lone "#" and the empty name are pinned to literal pairs of their own.
TEST(Colours, OnlyALeadingHashMarksAName) {
  const struct {
    const char* name;
    ColourPair expected;
  } cases[] = {
      {"#", {16777215, 32768}},
      {"#server", kMarkedRowColours},
      {"server#1", kStandardRowColours},
      {" #server", kStandardRowColours},
      {"", {0, 8366847}},
      {"Close All", kStandardRowColours},
  };
  // The name is printed in quotes so that a failure on the empty or blank-led name still shows
  // where it starts and ends.
  for (const auto& c : cases) EXPECT_EQ(ID2CLR(c.name), c.expected) << '"' << c.name << '"';
}

TEST(Colours, RowsFollowTheirNamesButTheLastRowIsAlwaysStandard) {
  // Rows are counted from 1. Row 5, "#last", is the last row, so it gets the standard pair
  // although its name is marked.
  const EntryList entries{"#a", "b", "", "Close All", "#last"};
  EXPECT_EQ(row_colours(entries, 1), kMarkedRowColours);
  EXPECT_EQ(row_colours(entries, 2), kStandardRowColours);
  EXPECT_EQ(row_colours(entries, 3), kStandardRowColours);
  EXPECT_EQ(row_colours(entries, 4), kStandardRowColours);
  EXPECT_EQ(row_colours(entries, 5), kStandardRowColours);
}

TEST(Colours, FocusedSelectionUsesTheMenuHighlightOnWindows10Only) {
  // 29 needs "Windows 10" with a capital W. Words before it are allowed, while lower case or
  // another version number gives 13.
  EXPECT_EQ(focused_selection_colour_index("Windows 10 Pro"), 29);
  EXPECT_EQ(focused_selection_colour_index("Microsoft Windows 10 Enterprise"), 29);
  EXPECT_EQ(focused_selection_colour_index("Microsoft Windows 7"), 13);
  EXPECT_EQ(focused_selection_colour_index("Windows 11 Pro"), 13);
  EXPECT_EQ(focused_selection_colour_index("windows 10"), 13);
  EXPECT_EQ(focused_selection_colour_index(""), 13);
}

}  // namespace
}  // namespace loxar
