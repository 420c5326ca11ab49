// The directory search on real files: what the platform reports for each kind
// of entry, and the list the launcher builds from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry_list.h"
#include "utf16.h"
#include "win_platform.h"

namespace loxar::win {
namespace {

// A new, empty folder under the temporary directory, current while a test
// runs and removed with everything in it afterwards.
class BatchFolder : public ::testing::Test {
 protected:
  // Saves the current directory, then creates a folder under the temporary path named from the
  // process id and tick count and makes it current, so each test lists only the files it made.
  void SetUp() override {
    wchar_t path[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, path), 0u);
    previous_ = path;
    ASSERT_NE(GetTempPathW(MAX_PATH, path), 0u);
    // Process id and tick count keep the names of concurrent or repeated runs apart.
    folder_ = std::wstring(path) + L"lxd" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr)) << to_utf8(folder_);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  }

  // The earlier directory is restored first, as Windows will not remove a directory that is
  // current, then every entry and the folder itself are deleted.
  void TearDown() override {
    SetCurrentDirectoryW(previous_.c_str());
    WIN32_FIND_DATAW found;
    // Lists every entry, whatever its extension or attributes.
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        // The search also reports these two entries, which are not files to delete.
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder_ + L"\\" + name;
        // Clearing the attributes first lets read-only, hidden and system files be deleted.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        // The only folder the tests make inside is empty, so RemoveDirectoryW is enough.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveDirectoryW(path.c_str());
        else
          DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    // An entry left behind makes this removal fail.
    EXPECT_TRUE(RemoveDirectoryW(folder_.c_str())) << to_utf8(folder_);
  }

  // CREATE_NEW fails on a name that already exists; the attributes are set once the handle is
  // closed.
  static void create_file(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    const std::wstring path = to_utf16(name);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    CloseHandle(file);
    // A failure here stops the calling test through ASSERT's early return.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes)) << name;
  }

  // Exact, case-sensitive match on the listed name; nullptr when it is absent.
  static const DirectoryEntry* find(const std::vector<DirectoryEntry>& listing,
                                    const std::string& name) {
    const auto it = std::find_if(listing.begin(), listing.end(),
                                 [&](const DirectoryEntry& e) { return e.name == name; });
    return it == listing.end() ? nullptr : &*it;
  }

  WinPlatform platform;

 private:
  std::wstring previous_;
  std::wstring folder_;
};

// With no batch files the entry list still holds Close All.
TEST_F(BatchFolder, EmptyFolderGivesCloseAllAlone) {
  EXPECT_TRUE(platform.list_directory(kBatchFilePattern).empty());
  EXPECT_EQ(read_entry_list(platform), EntryList{"Close All"});
}

// A search in a folder that does not exist reports an empty listing, not an error.
TEST_F(BatchFolder, FailedSearchGivesNothing) {
  EXPECT_TRUE(platform.list_directory(".\\no such folder\\*.BAT").empty());
}

// The pattern matches .bat in any case and also reports hidden and directory entries.
// read_entry_list leaves out hidden, system and directory entries, keeps read-only and archived
// files, and strips only the last extension. So "a.b.bat" gives a.b, and "Close All.bat" gives a
// Close All entry besides the one appended last.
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
  ASSERT_TRUE(CreateDirectoryW(L"tools.bat", nullptr));

  // The raw search result, before read_entry_list filters it.
  const auto listing = platform.list_directory(kBatchFilePattern);

  // The search reports the left-out entries too, with their attribute words.
  ASSERT_NE(find(listing, "hidden.bat"), nullptr);
  EXPECT_TRUE(find(listing, "hidden.bat")->attributes & FILE_ATTRIBUTE_HIDDEN);
  ASSERT_NE(find(listing, "tools.bat"), nullptr);
  EXPECT_TRUE(find(listing, "tools.bat")->attributes & FILE_ATTRIBUTE_DIRECTORY);
  // The pattern itself leaves out other extensions.
  EXPECT_EQ(find(listing, "notes.txt"), nullptr);

  // The sorted rest puts capitals first, as they sort before lower-case letters.
  EntryList entries = read_entry_list(platform);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back(), "Close All");
  entries.pop_back();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (EntryList{"Close All", long_name, "X", "a.b", "archived", "plain", "read-only", "y"}));
}

// Names pass through UTF-16 on disk and come back as UTF-8; the last one lies outside the Basic
// Multilingual Plane and so is a surrogate pair in UTF-16.
TEST_F(BatchFolder, ListsNamesInAnyScriptInUtf8) {
  const std::vector<std::string> names{"ソフト", "表",   "Ωmega",     "café",
                                       "€uro",   "Büro", "\U0001F600"};
  for (const std::string& name : names) create_file(name + ".bat");

  const auto listing = platform.list_directory(kBatchFilePattern);
  for (const std::string& name : names) EXPECT_NE(find(listing, name + ".bat"), nullptr) << name;

  EntryList entries = read_entry_list(platform);
  entries.pop_back();
  std::sort(entries.begin(), entries.end());
  // Sorted the same way, so the listing order does not matter.
  EntryList expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

// Stripping ".BAT" from a file with no other name leaves an empty entry, listed before Close All.
TEST_F(BatchFolder, FileNamedOnlyDotBatGivesAnEmptyName) {
  const HANDLE file =
      CreateFileW(L".BAT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  SetFileAttributesW(L".BAT", FILE_ATTRIBUTE_NORMAL);
  // Hidden files are left out of the list, so where a leading full stop hides the file the test
  // skips instead of failing.
  if (GetFileAttributesW(L".BAT") & FILE_ATTRIBUTE_HIDDEN)
    GTEST_SKIP() << "this file system marks names beginning with a full stop hidden";

  EXPECT_EQ(read_entry_list(platform), (EntryList{"", "Close All"}));
}

}  // namespace
}  // namespace loxar::win
