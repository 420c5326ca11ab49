// The end operation: validation first, the nesting of close commands that
// arrive during it, and the bound on that nesting.
#include "end_operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace loxar {
namespace {

using testing::FakePlatform;
using Calls = std::vector<std::string>;

TEST(EndOperation, ValidatesThenEndsTheDialogThenDispatches) {
  FakePlatform platform;
  EndOperation end(platform, [&] {
    platform.calls.push_back("validation");
    return true;
  });

  EXPECT_TRUE(end.run());
  EXPECT_EQ(platform.calls, (Calls{"validation", "end dialog", "dispatch"}));
  EXPECT_EQ(end.depth(), 0);
}

TEST(EndOperation, RefusedValidationLeavesTheDialogOpen) {
  FakePlatform platform;
  EndOperation end(platform, [&] {
    platform.calls.push_back("validation");
    return false;
  });

  EXPECT_FALSE(end.run());
  EXPECT_EQ(platform.calls, (Calls{"validation"}));
  EXPECT_EQ(end.depth(), 0);
}

// The validation pauses with a pass of message dispatch, as closing the
// listed windows does; what arrives during a pass runs nested in it.
EndOperation::Validation pausing_validation(FakePlatform& platform, int passes) {
  return [&platform, passes] {
    platform.calls.push_back("validation start");
    for (int i = 0; i < passes; ++i) platform.dispatch_pending_messages();
    platform.calls.push_back("validation done");
    return true;
  };
}

TEST(EndOperation, CloseCommandDuringValidationRunsAFullNestedEnd) {
  FakePlatform platform;
  EndOperation end(platform, pausing_validation(platform, 1));
  bool nested_result = false;
  platform.on_dispatch = [&](int pass) {
    if (pass == 1) nested_result = end.run();  // a second Escape during the pause
  };

  EXPECT_TRUE(end.run());
  EXPECT_TRUE(nested_result);
  const Calls expected{"validation start", "dispatch",                       // the outer run pauses
                       "validation start", "dispatch",   "validation done",  // a full nested run
                       "end dialog",       "dispatch",                       // that ends the dialog
                       "validation done",  "end dialog", "dispatch"};        // then the outer one
  EXPECT_EQ(platform.calls, expected);
  EXPECT_EQ(end.depth(), 0);
}

TEST(EndOperation, FloodOfCloseCommandsIsBoundedAndStartsNoRunOnceTheDialogIsEnded) {
  FakePlatform platform;
  int started = 0, completed = 0, deepest = 0, dropped = 0;
  EndOperation end(platform, [&] {
    ++started;
    deepest = std::max(deepest, end.depth());
    for (int i = 0; i < 4; ++i) platform.dispatch_pending_messages();
    ++completed;
    return true;
  });
  // Every pass of message dispatch, the end's own included, brings another
  // close command, as a held Escape key or a program re-posting its close
  // message until the dialog is gone does.
  platform.on_dispatch = [&](int) {
    const bool at_bound = end.depth() >= kMaxNestedEndOperations;
    const bool dialog_ended = !platform.calls_starting("end dialog").empty();
    const std::size_t calls_before = platform.calls.size();
    const bool ended = end.run();
    if (at_bound || dialog_ended) {
      EXPECT_FALSE(ended);
      EXPECT_EQ(platform.calls.size(), calls_before) << "a dropped command does nothing";
      ++dropped;
    } else {
      EXPECT_TRUE(ended);
    }
  };

  EXPECT_TRUE(end.run());
  EXPECT_EQ(deepest, kMaxNestedEndOperations);
  // The first run and those nested in it before the innermost ended the
  // dialog; none after that.
  EXPECT_EQ(started, kMaxNestedEndOperations);
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(started, completed);
  EXPECT_EQ(end.depth(), 0);
}

TEST(EndOperation, QuitMetWhileEndingIsPendingAgainAfterwards) {
  FakePlatform platform;
  platform.quit_pending = true;
  EndOperation end(platform, [] { return true; });

  EXPECT_TRUE(end.run());
  EXPECT_EQ(platform.calls, (Calls{"end dialog", "dispatch", "quit held", "quit posted again"}));
  EXPECT_TRUE(platform.quit_pending);
}

TEST(EndOperation, DepthComesBackWhenTheValidationThrows) {
  FakePlatform platform;
  EndOperation end(platform, []() -> bool { throw std::runtime_error("broken"); });

  EXPECT_THROW(end.run(), std::runtime_error);
  EXPECT_EQ(end.depth(), 0);
  EXPECT_TRUE(platform.calls.empty());
}

}  // namespace
}  // namespace loxar
