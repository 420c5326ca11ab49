// Closing the listed windows: which windows get a close request, the pauses
// that follow, and the message-pumping pause itself.
#include "close_all.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace loxar {
namespace {

using testing::FakePlatform;
using Calls = std::vector<std::string>;

// The calls that show what a run did to other windows and to the cursor.
Calls posts_and_cursors(const FakePlatform& platform) {
  // Keeps only the post and cursor entries, dropping dispatch and wait, so a test can compare
  // requests without the details of each pause.
  Calls out;
  for (const auto& c : platform.calls)
    if (c.rfind("post", 0) == 0 || c.rfind("cursor", 0) == 0) out.push_back(c);
  return out;
}

class CloseAll : public ::testing::Test {
 protected:
  // With dispatch free, the fake clock advances only by the waits, so the paused time that run
  // measures is exactly the sum of the pauses.
  CloseAll() { platform.dispatch_cost = 0; }

  // Runs CLOSEALL and gives the time it paused.
  Microseconds run(const EntryList& entries) {
    // The elapsed fake clock is the total time CLOSEALL paused.
    const Microseconds start = platform.clock;
    EXPECT_TRUE(CLOSEALL(platform, entries));
    return platform.clock - start;
  }

  FakePlatform platform;
};

TEST_F(CloseAll, WithoutNamesOnlyPausesOnce) {
  platform.add_window(1, "Close All");

  // The last row is the command itself and is not sought; with only that row there is one final
  // pause, a single wait of 200000 between two dispatches.
  EXPECT_EQ(run({"Close All"}), kFinalPause);
  EXPECT_EQ(platform.calls,
            (Calls{"cursor wait", "dispatch", "wait 200000", "dispatch", "cursor arrow"}));
}

// Window 2 is posted and 3 is not, so only the first match in the fake's window order counts, and
// ALPHA would match alpha regardless of case.
TEST_F(CloseAll, PostsToTheTopmostMatchOfEachNameAndPausesAfterEach) {
  platform.add_window(1, "other");
  platform.add_window(2, "alpha - first");
  platform.add_window(3, "ALPHA - second");
  platform.add_window(4, "beta");

  EXPECT_EQ(run({"alpha", "beta", "Close All"}), 2 * kPauseAfterRequest + kFinalPause);
  EXPECT_EQ(posts_and_cursors(platform), (Calls{"cursor wait", "post 2", "post 4", "cursor arrow"}));
}

TEST_F(CloseAll, NameWithoutWindowGetsNoPostAndNoPause) {
  platform.add_window(1, "beta");

  // The empty name and gamma find no window, so they add neither a post nor a pause; only beta
  // adds one.
  EXPECT_EQ(run({"", "gamma", "beta", "Close All"}), kPauseAfterRequest + kFinalPause);
  // Nothing is dispatched before the one request.
  EXPECT_EQ(platform.calls[1], "post 1");
}

TEST_F(CloseAll, SeeksACloseAllNameButNeverTheLastRow) {
  platform.add_window(1, "Close All - window");

  run({"Close All", "Close All"});

  // A Close All name in an earlier row is sought like any other; only the last row is left out.
  EXPECT_EQ(platform.calls_starting("post"), Calls{"post 1"});
}

TEST_F(CloseAll, TwoNamesReachingOneWindowPostTwiceWhileItStaysOpen) {
  platform.add_window(1, "ABCD");

  // Both names are prefixes of ABCD in a different case, and the window stays, so it gets a
  // request for each.
  run({"ab", "abc", "Close All"});

  EXPECT_EQ(platform.calls_starting("post"), (Calls{"post 1", "post 1"}));
}

TEST_F(CloseAll, WindowClosedDuringThePauseIsNotSoughtAgain) {
  platform.add_window(1, "ABCD");
  // The window vanishes during the first pause, so the second name finds nothing and adds no
  // pause.
  platform.on_dispatch = [&](int) { platform.remove_window(1); };

  EXPECT_EQ(run({"ab", "abc", "Close All"}), kPauseAfterRequest + kFinalPause);
  EXPECT_EQ(platform.calls_starting("post"), Calls{"post 1"});
}

TEST_F(CloseAll, WindowGoneBeforeThePostGetsNothingButThePauseStays) {
  platform.add_window(1, "alpha");
  // The window is removed as the post is made, so no post is recorded, yet the pause after the
  // request is still expected.
  platform.on_post = [&](WindowHandle w) { platform.remove_window(w); };

  EXPECT_EQ(run({"alpha", "Close All"}), kPauseAfterRequest + kFinalPause);
  EXPECT_TRUE(platform.calls_starting("post").empty());
}

TEST_F(CloseAll, LeavesItsOwnDialogOutOfTheSearch) {
  platform.add_window(5, "QV - Manager");
  platform.add_window(6, "qv tool");
  // Window 5 is marked as the launcher's dialog; it matches both qv and QV - Manager but is never
  // posted, and the second name then finds nothing.
  platform.dialog = 5;

  run({"qv", "QV - Manager", "Close All"});

  EXPECT_EQ(platform.calls_starting("post"), Calls{"post 6"});
}

TEST_F(CloseAll, NestedCloseCommandRunsAgainFromTheFirstName) {
  platform.add_window(1, "alpha");
  platform.add_window(2, "beta");
  const EntryList entries{"alpha", "beta", "Close All"};
  platform.on_dispatch = [&](int pass) {
    // Only the first dispatch starts the inner run, so the nesting goes one level deep.
    if (pass == 1) {
      EXPECT_TRUE(CLOSEALL(platform, entries));
    }
  };

  // The inner run outlasts the outer pause it interrupted; the outer run then
  // goes on with its second name.
  const Microseconds one_run = 2 * kPauseAfterRequest + kFinalPause;
  EXPECT_EQ(run(entries), one_run + kPauseAfterRequest + kFinalPause);
  // The inner run posts to window 1 again because the fake never removes it, and its cursor arrow
  // comes before the outer run's post 2.
  EXPECT_EQ(posts_and_cursors(platform),
            (Calls{"cursor wait", "post 1", "cursor wait", "post 1", "post 2", "cursor arrow",
                   "post 2", "cursor arrow"}));
}

TEST(Syswait, DispatchesUntilTheLengthHasElapsedAndWaitsBetweenPasses) {
  FakePlatform platform;
  platform.clock = 5'000'000;
  platform.dispatch_cost = 1'000;

  SYSWAIT(platform, 100'000);

  // Dispatch takes 1000 of the 100000 length, so the one wait is 99000, and a last dispatch
  // follows it.
  EXPECT_EQ(platform.calls, (Calls{"dispatch", "wait 99000", "dispatch"}));
  EXPECT_GE(platform.clock - 5'000'000, 100'000);
}

TEST(Syswait, MakesOnePassWhenTheLengthIsAlreadyOver) {
  // Both lengths are used up by the 1000 of the first dispatch, so no wait follows.
  for (const Microseconds length : {Microseconds{0}, Microseconds{500}}) {
    FakePlatform platform;
    platform.dispatch_cost = 1'000;
    SYSWAIT(platform, length);
    EXPECT_EQ(platform.calls, Calls{"dispatch"}) << length;
  }
}

TEST(Syswait, KeepsWaitingAfterAWaitEndedByAMessage) {
  FakePlatform platform;
  platform.dispatch_cost = 0;
  platform.wait_wakes_after = 30'000;

  SYSWAIT(platform, 100'000);

  // Each wait wakes after 30000, and the rest shrinks by that much: 100000, 70000, 40000, then
  // 10000, which runs to its end at exactly 100000.
  EXPECT_EQ(platform.calls, (Calls{"dispatch", "wait 100000", "dispatch", "wait 70000", "dispatch",
                                   "wait 40000", "dispatch", "wait 10000", "dispatch"}));
  EXPECT_EQ(platform.clock, 100'000);
}

TEST(Syswait, HoldsAQuitBackUntilThePauseEnds) {
  FakePlatform platform;
  platform.dispatch_cost = 1'000;
  platform.quit_pending = true;

  SYSWAIT(platform, 100'000);

  // The pending quit is held at the first dispatch and posted again only after the last one.
  EXPECT_EQ(platform.calls,
            (Calls{"dispatch", "quit held", "wait 99000", "dispatch", "quit posted again"}));
  EXPECT_TRUE(platform.quit_pending);
}

}  // namespace
}  // namespace loxar
