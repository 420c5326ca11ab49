// Fitting the dialog to the list, and centring a window on the screen.
#include "fit.h"

#include <gtest/gtest.h>

namespace loxar {
namespace {

// A grid whose frame adds nothing to its data area, 20 pixels from the
// bottom of a dialog with a 30-pixel caption and a 3-pixel frame.
constexpr int kRowHeight = 40;
// 362 is 9 rows of 40 plus the 2 extra pixels, so this geometry starts already fitted to 9 rows.
constexpr int kDataHeight = 362;
// The grid's outer height equals its data height, so its frame adds nothing.
constexpr int kGridOuter = kDataHeight;
// This comes to 435, which leaves 73 pixels of the dialog outside the data area.
constexpr int kDialogOuter = 30 + 20 + kDataHeight + 20 + 3;

// Only the row count varies between calls; every other measure comes from the constants above.
FitHeights fit(int rows) {
  return fitted_heights(rows, kRowHeight, kDataHeight, kGridOuter, kDialogOuter);
}

TEST(FittedHeights, GridDataAreaHoldsExactlyTheRowsPlusTwoPixels) {
  // One row gives 40 + 2 = 42 pixels.
  EXPECT_EQ(fit(1).grid_outer_height, kRowHeight + 2);
  EXPECT_EQ(fit(25).grid_outer_height, 25 * kRowHeight + 2);
}

TEST(FittedHeights, DialogChangesByTheSameDifferenceAsTheGrid) {
  for (int rows : {1, 9, 25}) {
    const FitHeights heights = fit(rows);
    // For 1 row the grid goes from 362 to 42, a change of -320, so the dialog goes from 435 to
    // 115.
    EXPECT_EQ(heights.dialog_outer_height - kDialogOuter, heights.grid_outer_height - kGridOuter)
        << rows << " rows";
  }
  EXPECT_LT(fit(1).dialog_outer_height, kDialogOuter) << "a single row shrinks the dialog";
}

TEST(FittedHeights, GridFrameIsKeptOnTopOfTheDataArea) {
  // Data area 100 and grid outer 104 leave a 4-pixel frame. Three rows need 62 data pixels, so the
  // grid becomes 66 and the dialog 300 - 100 + 62 = 262.
  const FitHeights heights = fitted_heights(3, 20, 100, 104, 300);
  EXPECT_EQ(heights, (FitHeights{3 * 20 + 2 + 4, 300 - 100 + 3 * 20 + 2}));
}

TEST(FittedHeights, AlreadyFittedChangesNothing) {
  // (362 - 2) / 40 = 9, the row count the constants were built for.
  const int rows = (kDataHeight - 2) / kRowHeight;
  ASSERT_EQ(rows * kRowHeight + 2, kDataHeight);
  EXPECT_EQ(fit(rows), (FitHeights{kGridOuter, kDialogOuter}));
}

TEST(FittedHeights, OneMoreRowAddsExactlyOneRowHeight) {
  const FitHeights n = fit(12), n_plus_1 = fit(13);
  EXPECT_EQ(n_plus_1.grid_outer_height - n.grid_outer_height, kRowHeight);
  EXPECT_EQ(n_plus_1.dialog_outer_height - n.dialog_outer_height, kRowHeight);
}

TEST(FittedHeights, NoWindowIsMadeTallerThanTheLimit) {
  const int dialog_rest = kDialogOuter - kDataHeight;
  // The 73 pixels of the dialog outside the data area and the 2 extra pixels come off the limit
  // before the whole rows are counted.
  const int rows_at_limit = (kMaxWindowHeight - dialog_rest - 2) / kRowHeight;

  EXPECT_EQ(fit(rows_at_limit).grid_outer_height, rows_at_limit * kRowHeight + 2)
      << "the last list that fits whole is not cut";
  // Every count above the limit, however large, is cut to the same grid height.
  for (int rows : {rows_at_limit + 1, 5000, 1'000'000}) {
    const FitHeights heights = fit(rows);
    EXPECT_EQ(heights.grid_outer_height, rows_at_limit * kRowHeight + 2) << rows << " rows";
    EXPECT_LE(heights.dialog_outer_height, kMaxWindowHeight);
    // The dialog stays within the limit, yet one more row would pass it, so the cut keeps the most
    // whole rows possible.
    EXPECT_GT(heights.dialog_outer_height + kRowHeight, kMaxWindowHeight)
        << "the largest whole number of rows that stays within the limit";
  }
}

struct CentreCase {
  const char* what;
  Rect screen;
  int w, h;
  Point expected;
};

TEST(CentredPosition, CentresTheOuterSizeDroppingRemainders) {
  // Rect holds left, top, right and bottom. Each half is truncated on its own: with 1024 and 601,
  // 512 - 300 = 212. A window taller than the screen gets a negative top, 384 - 500 = -116, and is
  // not clamped.
  const CentreCase cases[] = {
      {"even sizes", {0, 0, 1024, 768}, 600, 400, {212, 184}},
      {"odd window", {0, 0, 1024, 768}, 601, 401, {212, 184}},
      {"odd screen", {0, 0, 1025, 769}, 600, 400, {212, 184}},
      {"screen not at the origin", {-100, 50, 924, 818}, 600, 400, {112, 234}},
      {"taller than the screen", {0, 0, 1024, 768}, 600, 1001, {212, -116}},
      {"far taller than the screen", {0, 0, 1024, 768}, 600, 32767, {212, -15999}},
  };
  for (const CentreCase& c : cases)
    EXPECT_EQ(centred_position(c.screen, c.w, c.h), c.expected) << c.what;
}

}  // namespace
}  // namespace loxar
