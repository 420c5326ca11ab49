// The paint plan of the list grid: layout of cells, lines and texts, selection
// colours, and planning only the rows a band of pixel lines meets.
#include "grid_paint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace loxar {
namespace {

// Fill colour behind everything, seen wherever no row fill, divider or column line covers the
// grid.
constexpr Colour kYellow = 0x00FFFF;
// Row background of the plain and Close All rows when they are not selected.
constexpr Colour kSalmon = 0x7FAAFF;
// Row background of the "#marked" entry when it is not selected; its text is drawn in 0xFFFFFF.
constexpr Colour kGreen = 0x008000;
// Selection background when the grid has no focus; the selected row's text is then drawn in 0.
constexpr Colour kGrey = 0xC0C0C0;
// Selection background handed in through the focused state rather than chosen by the plan.
constexpr Colour kHighlight = 0x123456;

using Kind = PaintOp::Kind;

// Three rows of 10 pixels fitted to a grid 50 wide: the column is widened to 47.
struct SmallGrid {
  // Rows are counted from 1: row 1 is "#marked", row 3 is Close All.
  EntryList entries{"#marked", "plain", "Close All"};
  // With top_row 1 and 32 lines, all three rows show, and the 2 lines left under row 3 form the
  // bottom strip; row 2 starts selected.
  GridModel grid{.row_count = 3,
                 .selected_row = 2,
                 .top_row = 1,
                 .row_height = 10,
                 .width = 50,
                 .height = 3 * 10 + 2,
                 .column_width = 47};
  // Focused state shared by most tests; the test that wants no focus builds its own.
  PaintState focused{.focused = true, .focused_selection_background = kHighlight};

  // The dirty area is the whole grid rectangle, so every visible row is planned.
  std::vector<PaintOp> plan(const PaintState& state) const {
    return plan_paint(grid, entries, state, {0, 0, grid.width, grid.height});
  }
};

// The grid's pixels after the plan's fills, for checks on whole strips.
struct Pixels {
  // Grid size copied from the model; fills are clipped to it.
  int width, height;
  // Colours in row-major order, index y * width + x.
  std::vector<Colour> colour;

  // Every pixel starts at a marker colour, so a pixel no fill reaches keeps it; fills apply in
  // plan order, later over earlier, and text ops are skipped.
  Pixels(const GridModel& grid, const std::vector<PaintOp>& plan)
      : width(grid.width), height(grid.height), colour(width * height, 0xDEADBE) {
    for (const auto& op : plan) {
      if (op.kind != Kind::Fill) continue;
      for (int y = std::max(op.rect.top, 0); y < std::min(op.rect.bottom, height); ++y)
        for (int x = std::max(op.rect.left, 0); x < std::min(op.rect.right, width); ++x)
          colour[y * width + x] = op.colour;
    }
  }
  // No bounds check; callers stay inside the grid.
  Colour at(int x, int y) const { return colour[y * width + x]; }
  // True when every pixel of r has colour c; an empty r gives true.
  bool all(Rect r, Colour c) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (at(x, y) != c) return false;
    return true;
  }
  // Number of pixels of colour c in the whole grid.
  int count(Colour c) const { return static_cast<int>(std::ranges::count(colour, c)); }
};

// Row r takes 10 lines from y = 10 * (r - top_row): a fill 9 lines high up to the column's right
// edge, a one-line divider in 0 one pixel wider so it crosses the column line, and a text box 3 in
// from each side and 2 below the fill's top and above its bottom. For row 2 that gives fill
// {0,10,47,19}, divider {0,19,48,20} and text {3,12,44,17}. The background comes first and the
// column line at x 47 comes last.
TEST(GridPaint, PlansBackgroundThenEachRowThenTheColumnLine) {
  const SmallGrid g;
  // clang-format off
  const std::vector<PaintOp> expected{
      {Kind::Fill, {0, 0, 50, 32}, kYellow, 0},
      {Kind::Fill, {0, 0, 47, 9}, kGreen, 0},
      {Kind::Fill, {0, 9, 48, 10}, 0, 0},
      {Kind::Text, {3, 2, 44, 7}, 0xFFFFFF, 1},
      {Kind::Fill, {0, 10, 47, 19}, kHighlight, 0},
      {Kind::Fill, {0, 19, 48, 20}, 0, 0},
      {Kind::Text, {3, 12, 44, 17}, 0xFFFFFF, 2},
      {Kind::Fill, {0, 20, 47, 29}, kSalmon, 0},
      {Kind::Fill, {0, 29, 48, 30}, 0, 0},
      {Kind::Text, {3, 22, 44, 27}, 0, 3},
      {Kind::Fill, {47, 0, 48, 32}, 0, 0},
  };
  // clang-format on
  EXPECT_EQ(g.plan(g.focused), expected);
}

TEST(GridPaint, FittedGridShowsYellowOnlyInTheTwoStrips) {
  const SmallGrid g;
  const Pixels pixels(g.grid, g.plan(g.focused));
  EXPECT_TRUE(pixels.all({48, 0, 50, 32}, kYellow)) << "right strip";
  EXPECT_TRUE(pixels.all({0, 30, 47, 32}, kYellow)) << "bottom strip";
  EXPECT_EQ(pixels.count(kYellow), 2 * 32 + 2 * 47);
  EXPECT_TRUE(pixels.all({47, 0, 48, 32}, 0)) << "column line, down to the bottom";
  for (int y : {9, 19, 29}) EXPECT_TRUE(pixels.all({0, y, 48, y + 1}, 0)) << "divider " << y;
}

// Ops 1, 2 and 3 are the first row's fill, divider and text, and op 4 is the second row's fill.
// Selecting the marked row replaces its green and white with the selection pair.
TEST(GridPaint, SelectionColoursReplaceTheRowsOwnPair) {
  SmallGrid g;
  g.grid.selected_row = 1;  // a marked row
  const PaintState unfocused{.focused = false, .focused_selection_background = kHighlight};
  const struct {
    const char* what;
    PaintState state;
    ColourPair expected;
  } cases[] = {
      {"focused", g.focused, {0xFFFFFF, kHighlight}},
      {"unfocused", unfocused, {0, kGrey}},
  };
  // Same grid each time; only the focus differs.
  for (const auto& c : cases) {
    const std::vector<PaintOp> plan = g.plan(c.state);
    EXPECT_EQ(plan[1].colour, c.expected.background) << c.what;
    EXPECT_EQ(plan[3].colour, c.expected.text) << c.what;
    EXPECT_EQ(plan[4].colour, kSalmon) << c.what << ": the row left keeps its own pair";
  }
}

// At 60 wide the column passes the grid's edge at 50, so row fills reach the full width and no
// column line is planned. The text box then ends 4 pixels inside the grid, at 46, and the only
// yellow left is 2 lines of 50 under the last row.
TEST(GridPaint, NaturalWidthColumnRunsPastTheRightEdge) {
  SmallGrid g;
  g.grid.column_width = 60;  // a long name: wider than the grid
  const std::vector<PaintOp> plan = g.plan(g.focused);
  const Pixels pixels(g.grid, plan);
  EXPECT_EQ(pixels.count(kYellow), 2 * 50) << "only the strip under the last row";
  // Only the column line is a fill one pixel wide; dividers span the rows.
  EXPECT_TRUE(std::ranges::none_of(plan, [](const PaintOp& op) {
    return op.kind == Kind::Fill && op.rect.right - op.rect.left == 1;
  })) << "no column line";
  EXPECT_EQ(plan[3].rect, (Rect{3, 2, 46, 7})) << "text ends 4 pixels inside the right edge";
}

TEST(GridPaint, BandOfALongListPlansOnlyTheRowsItMeets) {
  EntryList entries(5000, "host");
  entries.push_back("Close All");
  const GridModel grid{.row_count = 5001,
                       .selected_row = 1,
                       .top_row = 1,
                       .row_height = 20,
                       .width = 100,
                       .height = 5001 * 20 + 2,
                       .column_width = 97};
  const std::vector<PaintOp> plan = plan_paint(grid, entries, {}, {0, 50010, 100, 50050});
  std::vector<int> rows;
  for (const auto& op : plan)
    if (op.kind == Kind::Text) rows.push_back(op.row);
  EXPECT_EQ(rows, (std::vector<int>{2501, 2502, 2503}));
  EXPECT_EQ(plan.size(), 1 + 3 * 3 + 1u);
  // The background fill is clipped to the band, not stretched to the grid.
  EXPECT_EQ(plan.front(), (PaintOp{Kind::Fill, {0, 50010, 100, 50050}, kYellow, 0}));
}

// With top_row 3 the grid's first line belongs to row 3, so its text box starts at y 2; rows 3 to
// 5 fill the 32 lines.
TEST(GridPaint, ScrolledGridDrawsTheTopRowFirst) {
  SmallGrid g;
  g.entries = {"a", "b", "c", "d", "Close All"};
  g.grid.row_count = 5;
  g.grid.top_row = 3;
  g.grid.selected_row = 5;
  std::vector<PaintOp> texts;
  for (const auto& op : g.plan(g.focused))
    if (op.kind == Kind::Text) texts.push_back(op);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].row, 3);
  EXPECT_EQ(texts[0].rect.top, 2);
  EXPECT_EQ(texts[2].row, 5);
}

// An area with left equal to right has no width and yields no ops, not even the background.
TEST(GridPaint, EmptyAreaPlansNothing) {
  const SmallGrid g;
  EXPECT_TRUE(plan_paint(g.grid, g.entries, g.focused, {10, 10, 10, 20}).empty());
}

// Bands run from the area's top down, each with the area's full width and at most kPaintBandHeight
// lines, the last taking the rest; an area with no width or no height gives no bands. For example,
// h + 1 lines give a band of h lines and one of 1.
TEST(PaintBands, CoverTheWholeAreaTopDownInBandsOfBoundedHeight) {
  constexpr int h = kPaintBandHeight;
  const struct {
    const char* what;
    Rect area;
    std::vector<Rect> bands;
  } cases[] = {
      {"empty", {0, 0, 0, 0}, {}},
      {"no width", {5, 0, 5, 100}, {}},
      {"no height", {0, 7, 50, 7}, {}},
      {"lower than a band", {3, 10, 50, 60}, {{3, 10, 50, 60}}},
      {"one band high", {0, 0, 50, h}, {{0, 0, 50, h}}},
      {"a line more", {0, 0, 50, h + 1}, {{0, 0, 50, h}, {0, h, 50, h + 1}}},
      {"three bands further down",
       {4, 40, 50, 40 + 2 * h + 5},
       {{4, 40, 50, 40 + h}, {4, 40 + h, 50, 40 + 2 * h}, {4, 40 + 2 * h, 50, 40 + 2 * h + 5}}},
  };
  // The expected list gives the bands in order, so the order is checked as well as the cover.
  for (const auto& c : cases) EXPECT_EQ(paint_bands(c.area), c.bands) << c.what;
}

}  // namespace
}  // namespace loxar
