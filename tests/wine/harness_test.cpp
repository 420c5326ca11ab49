// What the harness gives every test program: a working directory of its own,
// and the ANSI code page 1252 whatever the locale of the user who runs it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

TEST(Harness, RunsInAnEmptyWorkingDirectoryOfItsOwn) {
  auto here = std::filesystem::current_path();
  EXPECT_TRUE(std::filesystem::is_empty(here)) << here;
}

TEST(Harness, GivesTheAnsiCodePage1252) { EXPECT_EQ(GetACP(), 1252u); }
