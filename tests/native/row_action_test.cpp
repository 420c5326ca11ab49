// The row action: the last row ends the dialog, every other row starts its
// batch file, whatever the texts are.
#include "row_action.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "batch_start.h"
#include "fake_platform.h"

namespace loxar {
namespace {

using testing::FakePlatform;
using Calls = std::vector<std::string>;

// One case: the entries, the row acted on (counted from 1) and the calls the fake platform must
// record.
struct RowCase {
  const char* what;
  EntryList entries;
  int row;
  Calls expected;
};

class RowAction : public ::testing::TestWithParam<RowCase> {};

// Each case gets a fresh platform, so the recorded calls are only this row's.
TEST_P(RowAction, ActsOnThePositionOfTheRow) {
  const RowCase& c = GetParam();
  FakePlatform platform;
  // The close validation is stubbed to record itself and allow the end, so an ending shows the
  // validation before the dialog's end.
  EndOperation end(platform, [&] {
    platform.calls.push_back("validation");
    return true;
  });

  row_action(c.row, c.entries, platform, end);
  EXPECT_EQ(platform.calls, c.expected);
}

// An ending records, in order, the validation, the dialog's end and a message dispatch.
const Calls kEnds{"validation", "end dialog", "dispatch"};
// A start records one call carrying the command line batch_command_line builds from the row's
// name.
Calls starts(const char* name) { return {"start " + batch_command_line(name)}; }

// The Close All batch name and the last-row-without-Close-All cases show that only the row's
// position decides, never its text.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowAction,
    ::testing::Values(
        RowCase{"first row", {"alpha", "beta", "Close All"}, 1, starts("alpha")},
        RowCase{"row just above the last", {"alpha", "beta", "Close All"}, 2, starts("beta")},
        RowCase{"last row", {"alpha", "beta", "Close All"}, 3, kEnds},
        RowCase{"only row", {"Close All"}, 1, kEnds},
        RowCase{"a batch file named Close All", {"Close All", "Close All"}, 1, starts("Close All")},
        RowCase{"an empty name", {"", "Close All"}, 1, starts("")},
        RowCase{"last row whatever its text", {"alpha", "beta"}, 2, kEnds}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in parameter names, so every other byte
      // becomes '_'; "first row" gives first_row.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace loxar
