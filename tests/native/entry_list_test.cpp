// The launcher's list: which directory entries are listed, the name each one
// gives, and the closing "Close All" row.
#include "entry_list.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace loxar {
namespace {

// what labels the case in failure messages; file_name goes into CFILENOEXT and name is the result
// it must give.
struct NameCase {
  const char* what;
  std::string file_name;
  std::string name;
};

// The cases pin the rule. The last dot and everything after it go, whatever the extension's length
// or case ("A.B.BAT" gives "A.B", "..bat" gives "."). Leading blanks, tabs, line feeds and returns
// are trimmed, but at the end only spaces are, so "x\t.bat" keeps its tab. The part after the last
// backslash, or else after the first colon, is kept ("c:\\x:y.bat" gives "x:y"). Multi-byte
// characters survive whole, and a no-break space is never trimmed.
TEST(FileNameWithoutExtension, FollowsTheNameRule) {
  const NameCase cases[] = {
      {"plain", "x.bat", "x"},
      {"case kept", "Deploy.Bat", "Deploy"},
      {"upper-case extension", "X.BAT", "X"},
      {"inner dots kept", "A.B.BAT", "A.B"},
      {"lower-case inner dots", "a.b.bat", "a.b"},
      {"only the extension", ".BAT", ""},
      {"two dots", "..bat", "."},
      {"dot before the extension", "a..bat", "a."},
      {"blanks around the name", " x .bat", "x"},
      {"longer extension", "notes.batch", "notes"},
      {"the last row's text", "Close All.bat", "Close All"},
      {"leading tab, line feed, return", "\t\n\r x.bat", "x"},
      {"trailing tab stays", "x\t.bat", "x\t"},
      {"no extension", "plain", "plain"},
      {"path cut at the last backslash", "C:\\dir\\x.bat", "x"},
      {"path cut at the first colon", "C:x.bat", "x"},
      {"only the first colon cuts", "a:b:c.bat", "b:c"},
      {"colon as last byte", "C:", ""},
      {"lone backslash at the end", "dir\\", "dir\\"},
      {"backslash at the end after an inner one", "a\\b\\", ""},
      {"backslash before a colon wins", "c:\\x:y.bat", "x:y"},
      {"Japanese kept whole", "ソフト.bat", "ソフト"},
      {"Chinese kept whole", "表.bat", "表"},
      {"Greek kept whole", "Ωmega.bat", "Ωmega"},
      {"accented letter kept", "café.bat", "café"},
      {"character outside Latin-1 kept", "€uro.bat", "€uro"},
      {"path cut between Japanese names", "フォルダ\\ソフト.bat", "ソフト"},
      {"no-break space not trimmed", "\u00A0x\u00A0.bat", "\u00A0x\u00A0"},
  };
  // c.what is streamed into the message so that a failing row of the table can be told apart from
  // the others.
  for (const auto& c : cases) EXPECT_EQ(CFILENOEXT(c.file_name), c.name) << c.what;
}

// Any of the bits labelled hidden, system, volume label or directory refuses a file. A non-zero
// word whose only bits are 0x40 or above 0xFFFF is refused too, while the empty word and an
// archive bit beside a high flag are listed.
TEST(ListedAttributes, FollowTheAttributeWord) {
  const struct {
    const char* what;
    std::uint32_t attributes;
    bool listed;
  } cases[] = {
      {"no attribute at all", 0x0, true},
      {"read-only", 0x1, true},
      {"archive", 0x20, true},
      {"normal", 0x80, true},
      {"temporary", 0x100, true},
      {"compressed", 0x800, true},
      {"integrity stream", 0x8000, true},
      {"hidden", 0x2, false},
      {"system", 0x4, false},
      {"volume label", 0x8, false},
      {"directory", 0x10, false},
      {"hidden archive", 0x22, false},
      {"archived directory", 0x30, false},
      {"only 0x40", 0x40, false},
      {"only flags above 0xFFFF", 0x10000 | 0x400000, false},
      {"0x40 with a flag above 0xFFFF", 0x10040, false},
      {"archive with a flag above 0xFFFF", 0x10020, true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_listed(c.attributes), c.listed) << c.what;
}

TEST(EntryList, KeepsTheSearchOrderAndEndsWithCloseAll) {
  testing::FakePlatform platform;
  // The fake returns this whole vector whatever the pattern, in this order, so the test sees the
  // order the search gives.
  platform.directory = {
      {"zeta.bat", 0x20},      {"hidden.bat", 0x22}, {"alpha.BAT", 0x1},
      {"Close All.bat", 0x20}, {"tools.bat", 0x10},  {"a.bat", 0x80},
      {"a.batch", 0x20},       {"sys.bat", 0x4},     {".BAT", 0x0},
  };

  const EntryList entries = read_entry_list(platform);

  // read_entry_list searches exactly once, with this relative pattern.
  EXPECT_EQ(platform.patterns_listed, std::vector<std::string>{".\\*.BAT"});
  // Search order is kept with no sorting, and nothing is removed for repeating. "a.bat" and
  // "a.batch" both give "a", ".BAT" gives an empty name, and a file named "Close All.bat" gives a
  // row equal to the "Close All" row that is always appended last.
  EXPECT_EQ(entries, (EntryList{"zeta", "alpha", "Close All", "a", "a", "", "Close All"}));
}

TEST(EntryList, IsCloseAllAloneWithoutListedFiles) {
  // Both an empty listing and one whose every entry is refused still give the single "Close All"
  // row.
  for (const auto& listing :
       {std::vector<DirectoryEntry>{}, std::vector<DirectoryEntry>{{"h.bat", 0x2}, {"s.bat", 0x4}}})
    EXPECT_EQ(build_entry_list(listing), EntryList{"Close All"});
}

}  // namespace
}  // namespace loxar
