// Finding a top-level window by the beginning of its title: the comparison of
// UTF-8 titles and names, and the walk down the Z order.
#include "window_title.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace loxar {
namespace {

using testing::FakePlatform;

// Only a to z fold across case. '@' and '[' against '`' and '{' also differ by 0x20 but must not
// match, and accented and Greek letters are not folded, so "CAFé" matches "café" but "CAFÉ" does
// not. An empty name matches no title.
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
      {"bytes next to the letters unchanged", "@[", "`{", false},
      {"accented name, dash later in the title", "café – Editor", "café", true},
      {"a to z folded beside an accented letter", "CAFé x", "café", true},
      {"accented letters not folded", "CAFÉ x", "café", false},
      {"Greek letters not folded", "ωmega", "Ωmega", false},
      {"character outside Latin-1", "€uro", "€uro", true},
      {"title with characters of three bytes", "ソフト window", "ソフト", true},
      {"the name's tail is not found", "フト window", "ソフト", false},
  };
  // The case's text labels any failure.
  for (const auto& c : cases) EXPECT_EQ(title_begins_with(c.title, c.name), c.matches) << c.what;
}

class FindWindow : public ::testing::Test {
 protected:
  FakePlatform platform;
};

// Windows are added top first, so 2 lies above 3 and is the match given; an empty name gives 0.
TEST_F(FindWindow, GivesTheMatchNearestTheTop) {
  platform.add_window(1, "Notepad");
  platform.add_window(2, "ALPHA - second");
  platform.add_window(3, "alpha - third");

  EXPECT_EQ(FINDWND(platform, "Alpha"), 2u);
  EXPECT_EQ(FINDWND(platform, "beta"), 0u);
  EXPECT_EQ(FINDWND(platform, ""), 0u);
}

// The upper title holds only the name's last characters; a match must begin at the title's first
// byte, so each name finds its own window.
TEST_F(FindWindow, PassesOverATitleThatHoldsPartOfTheName) {
  platform.add_window(1, "フト window");
  platform.add_window(2, "ソフト window");

  EXPECT_EQ(FINDWND(platform, "ソフト"), 2u);
  EXPECT_EQ(FINDWND(platform, "フト"), 1u);
}

// Retitling the top window after one search changes the next result, so each search reads the
// titles again.
TEST_F(FindWindow, WalksAfreshOnEachCall) {
  platform.add_window(1, "other");
  platform.add_window(2, "alpha");
  EXPECT_EQ(FINDWND(platform, "alpha"), 2u);

  // windows[0] is window 1, the top of the order.
  platform.windows[0].title = "alpha too";
  EXPECT_EQ(FINDWND(platform, "alpha"), 1u);
}

// The window given as third argument is skipped even when it matches, and with no other match the
// result is 0.
TEST_F(FindWindow, PassesOverTheGivenWindow) {
  platform.add_window(1, "QV - Manager");
  platform.add_window(2, "qv tool");

  EXPECT_EQ(FINDWND(platform, "qv", 1), 2u);
  EXPECT_EQ(FINDWND(platform, "qv - m", 1), 0u);
}

// Reading window 2 removes it while the walk stands on it; the search still reaches window 3.
TEST_F(FindWindow, StartsAgainFromTheTopWhenTheWindowUnderTheWalkVanishes) {
  platform.add_window(1, "other");
  platform.add_window(2, "closing");
  platform.add_window(3, "alpha");
  // Called each time the walk reads a window.
  platform.on_window_read = [&](WindowHandle w) {
    if (w == 2) platform.remove_window(2);
  };

  EXPECT_EQ(FINDWND(platform, "alpha"), 3u);
}

// The second window is replaced by a new handle every time it is read, so every walk breaks there.
// Each walk counts itself when it reads window 1, and the search gives up with 0 after its first
// walk and kMaxWalkRestarts restarts.
TEST_F(FindWindow, GivesNoneWhenTheWalkKeepsBreaking) {
  platform.add_window(1, "other");
  platform.add_window(100, "closing");
  platform.add_window(3, "alpha");
  int walks = 0;
  // Whenever the walk reads it, the second window closes and a new one
  // takes its place.
  platform.on_window_read = [&](WindowHandle w) {
    // Window 1 is read once at the start of each walk.
    if (w == 1) ++walks;
    if (w < 100) return;
    platform.remove_window(w);
    platform.windows.insert(platform.windows.begin() + 1, {w + 1, "closing"});
  };

  // Window 3 is never reached, so nothing is found.
  EXPECT_EQ(FINDWND(platform, "alpha"), 0u);
  EXPECT_EQ(walks, 1 + kMaxWalkRestarts);
}

}  // namespace
}  // namespace loxar
