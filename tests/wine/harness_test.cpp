// The harness gives every test program a working directory of its own.
#include <gtest/gtest.h>

#include <filesystem>

TEST(Harness, RunsInAnEmptyWorkingDirectoryOfItsOwn) {
  auto here = std::filesystem::current_path();
  EXPECT_TRUE(std::filesystem::is_empty(here)) << here;
}
