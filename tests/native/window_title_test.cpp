// Finding a top-level window by the beginning of its title: the 8-bit title,
// the comparison, and the walk down the Z order.
#include "window_title.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace loxar {
namespace {

using testing::FakePlatform;

WindowText unicode(std::u16string title) { return {WindowText::Kind::Unicode, {}, std::move(title)}; }
WindowText ansi(std::string title) { return {WindowText::Kind::Ansi, std::move(title), {}}; }

TEST(EightBitTitle, FollowsTheKindOfWindow) {
  const struct {
    const char* what;
    WindowText text;
    std::string title;
  } cases[] = {
      {"gone", WindowText{}, ""},
      {"ANSI bytes as they are", ansi("\xE9t\xE9 \x80"), "\xE9t\xE9 \x80"},
      {"Unicode up to U+00FF, one byte each", unicode(u"\u00e9t\u00e9 \u00ff"), "\xE9t\xE9 \xFF"},
      {"Unicode empty", unicode(u""), ""},
      {"Unicode above U+00FF, all in UTF-8", unicode(u"\u00e9 \u0100"), "\xC3\xA9 \xC4\x80"},
      {"three-byte UTF-8", unicode(u"a\u20ac"), "a\xE2\x82\xAC"},
      {"surrogate pair", unicode(u"\U0001F600x"), "\xF0\x9F\x98\x80x"},
      {"lone high surrogate", unicode(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b"},
      {"lone low surrogate", unicode(std::u16string{char16_t(0xDC00), u'b'}), "\xEF\xBF\xBD" "b"},
      {"high surrogate at the end", unicode(std::u16string{u'a', char16_t(0xDBFF)}), "a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(eight_bit_title(c.text), c.title) << c.what;
}

TEST(TitleBeginsWith, MatchesTheStartOfTheTitle) {
  const struct {
    const char* what;
    std::string title;
    std::string name;
    bool matches;
  } cases[] = {
      {"equal", "alpha", "alpha", true},
      {"case of a to z ignored", "ALPHA - Remote", "alpha", true},
      {"every letter a to z", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true},
      {"longer title", "alpha.example.com - Remote Desktop", "alpha", true},
      {"title shorter than the name", "alph", "alpha", false},
      {"name further on", "Remote alpha", "alpha", false},
      {"leading blanks in the title", "  alpha", "alpha", false},
      {"empty name", "alpha", "", false},
      {"empty name and title", "", "", false},
      {"accented case differs", "\xC9t\xE9", "\xE9t\xE9", false},
      {"accented equal", "\xE9T\xE9!", "\xE9t\xE9", true},
      {"UTF-8 title against an ANSI name", "\xC3\xA9t\xC4\x80", "\xE9", false},
      {"bytes next to the letters unchanged", "@[", "`{", false},
  };
  for (const auto& c : cases) EXPECT_EQ(title_begins_with(c.title, c.name), c.matches) << c.what;
}

class FindWindow : public ::testing::Test {
 protected:
  FakePlatform platform;
};

TEST_F(FindWindow, GivesTheMatchNearestTheTop) {
  platform.add_window(1, "Notepad");
  platform.add_window(2, "ALPHA - second");
  platform.add_window(3, "alpha - third");

  EXPECT_EQ(FINDWND(platform, "Alpha"), 2u);
  EXPECT_EQ(FINDWND(platform, "beta"), 0u);
  EXPECT_EQ(FINDWND(platform, ""), 0u);
}

TEST_F(FindWindow, ComparesUnicodeTitlesByTheirEightBitForm) {
  platform.add_unicode_window(1, u"\u00e9tude \u0100");
  platform.add_unicode_window(2, u"\u00e9tude");

  EXPECT_EQ(FINDWND(platform, "\xE9tude"), 2u);
  EXPECT_EQ(FINDWND(platform, "\xC3\xA9tude"), 1u);
}

TEST_F(FindWindow, WalksAfreshOnEachCall) {
  platform.add_window(1, "other");
  platform.add_window(2, "alpha");
  EXPECT_EQ(FINDWND(platform, "alpha"), 2u);

  platform.windows[0].text = ansi("alpha too");
  EXPECT_EQ(FINDWND(platform, "alpha"), 1u);
}

TEST_F(FindWindow, PassesOverTheGivenWindow) {
  platform.add_window(1, "QV - Manager");
  platform.add_window(2, "qv tool");

  EXPECT_EQ(FINDWND(platform, "qv", 1), 2u);
  EXPECT_EQ(FINDWND(platform, "qv - m", 1), 0u);
}

TEST_F(FindWindow, EndsWithNoneWhenTheWalkBreaks) {
  platform.add_window(1, "other");
  platform.add_window(2, "closing");
  platform.add_window(3, "alpha");
  platform.on_window_read = [&](WindowHandle w) {
    if (w == 2) platform.remove_window(2);
  };

  EXPECT_EQ(FINDWND(platform, "alpha"), 0u);
}

}  // namespace
}  // namespace loxar
