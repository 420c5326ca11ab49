// Starting a row's batch file: the command line and the single start request.
#include "batch_start.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace loxar {
namespace {

// Each expected line is the name as given, unescaped, inside double quotes with ".bat" after it;
// even an empty name gives "\".bat\"".
TEST(BatchCommandLine, QuotesTheNameAndAddsLowerCaseBat) {
  const struct {
    const char* what;
    std::string name;
    std::string command_line;
  } cases[] = {
      {"plain", "alpha", "\"alpha.bat\""},
      {"empty name", "", "\".bat\""},
      {"blanks kept inside the quotes", "my host 2", "\"my host 2.bat\""},
      {"case and inner dots kept", "Srv.Prod.EU", "\"Srv.Prod.EU.bat\""},
      {"leading hash kept", "#urgent", "\"#urgent.bat\""},
      {"interpreter characters kept", "a&b|(c)^", "\"a&b|(c)^.bat\""},
      {"the last row's text as a name", "Close All", "\"Close All.bat\""},
      {"UTF-8 unchanged", "ソフト €uro", "\"ソフト €uro.bat\""},
      {"trailing tab unchanged", "x\t", "\"x\t.bat\""},
  };
  // The label names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(batch_command_line(c.name), c.command_line) << c.what;
}

TEST(StartRdp, RequestsOneStartPerCallAndNothingElse) {
  testing::FakePlatform platform;

  // The fake platform records each start request as a call, so two calls should leave exactly two
  // identical entries and nothing else.
  START_RDP(platform, "alpha");
  START_RDP(platform, "alpha");

  EXPECT_EQ(platform.calls,
            (std::vector<std::string>{"start \"alpha.bat\"", "start \"alpha.bat\""}));
}

}  // namespace
}  // namespace loxar
