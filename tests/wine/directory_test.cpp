// The directory search on real files: what the platform reports for each kind
// of entry, and the list the launcher builds from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry_list.h"
#include "win_platform.h"

namespace loxar::win {
namespace {

// A new, empty folder under the temporary directory, current while a test
// runs and removed with everything in it afterwards.
class BatchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, path), 0u);
    previous_ = path;
    ASSERT_NE(GetTempPathA(MAX_PATH, path), 0u);
    folder_ = std::string(path) + "lxd" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount());
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  }

  void TearDown() override {
    SetCurrentDirectoryA(previous_.c_str());
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder_ + "\\" + name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveDirectoryA(path.c_str());
        else
          DeleteFileA(path.c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    EXPECT_TRUE(RemoveDirectoryA(folder_.c_str())) << folder_;
  }

  static void create_file(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    CloseHandle(file);
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), attributes)) << name;
  }

  static const DirectoryEntry* find(const std::vector<DirectoryEntry>& listing,
                                    const std::string& name) {
    const auto it = std::find_if(listing.begin(), listing.end(),
                                 [&](const DirectoryEntry& e) { return e.name == name; });
    return it == listing.end() ? nullptr : &*it;
  }

  WinPlatform platform;

 private:
  std::string previous_;
  std::string folder_;
};

TEST_F(BatchFolder, EmptyFolderGivesCloseAllAlone) {
  EXPECT_TRUE(platform.list_directory(kBatchFilePattern).empty());
  EXPECT_EQ(read_entry_list(platform), EntryList{"Close All"});
}

TEST_F(BatchFolder, FailedSearchGivesNothing) {
  EXPECT_TRUE(platform.list_directory(".\\no such folder\\*.BAT").empty());
}

TEST_F(BatchFolder, ListsPlainBatchFilesByNameAndLeavesTheRestOut) {
  const std::string long_name(200, 'L');
  create_file("plain.bat");
  create_file("read-only.bat", FILE_ATTRIBUTE_READONLY);
  create_file("archived.bat", FILE_ATTRIBUTE_ARCHIVE);
  create_file("hidden.bat", FILE_ATTRIBUTE_HIDDEN);
  create_file("system.bat", FILE_ATTRIBUTE_SYSTEM);
  create_file("Close All.bat");
  create_file("X.BAT");
  create_file("y.Bat");
  create_file("a.b.bat");
  create_file(long_name + ".bat");
  create_file("notes.txt");
  ASSERT_TRUE(CreateDirectoryA("tools.bat", nullptr));

  const auto listing = platform.list_directory(kBatchFilePattern);

  // The search reports the left-out entries too, with their attribute words.
  ASSERT_NE(find(listing, "hidden.bat"), nullptr);
  EXPECT_TRUE(find(listing, "hidden.bat")->attributes & FILE_ATTRIBUTE_HIDDEN);
  ASSERT_NE(find(listing, "tools.bat"), nullptr);
  EXPECT_TRUE(find(listing, "tools.bat")->attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(find(listing, "notes.txt"), nullptr);

  EntryList entries = read_entry_list(platform);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back(), "Close All");
  entries.pop_back();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (EntryList{"Close All", long_name, "X", "a.b", "archived", "plain",
                                "read-only", "y"}));
}

TEST_F(BatchFolder, FileNamedOnlyDotBatGivesAnEmptyName) {
  const HANDLE file = CreateFileA(".BAT", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  SetFileAttributesA(".BAT", FILE_ATTRIBUTE_NORMAL);
  if (GetFileAttributesA(".BAT") & FILE_ATTRIBUTE_HIDDEN)
    GTEST_SKIP() << "this file system marks names beginning with a full stop hidden";

  EXPECT_EQ(read_entry_list(platform), (EntryList{"", "Close All"}));
}

}  // namespace
}  // namespace loxar::win
