// Finding a top-level window by the beginning of its title.
#include "window_title.h"

#include <algorithm>
#include <optional>

namespace loxar {
namespace {

// The letters a to z in upper case; every other byte as it is.
char folded_byte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One walk down from the top: the match, 0 when the walk reaches the end
// without one, or nothing when the window under the walk vanished before it
// could step past it.
std::optional<WindowHandle> walk_once(Platform& platform, std::string_view name,
                                      WindowHandle passed_over) {
  WindowHandle window = platform.first_top_level_window();
  while (window != 0) {
    if (window != passed_over && title_begins_with(platform.window_text(window), name))
      return window;
    const WindowHandle next = platform.next_window(window);
    if (next == 0 && !platform.window_exists(window)) return std::nullopt;
    window = next;
  }
  return 0;
}

}  // namespace

bool title_begins_with(std::string_view title, std::string_view name) {
  if (name.empty() || title.size() < name.size()) return false;
  return std::equal(name.begin(), name.end(), title.begin(),
                    [](char a, char b) { return folded_byte(a) == folded_byte(b); });
}

WindowHandle FINDWND(Platform& platform, std::string_view name, WindowHandle passed_over) {
  for (int walk = 0; walk <= kMaxWalkRestarts; ++walk)
    if (const std::optional<WindowHandle> found = walk_once(platform, name, passed_over))
      return *found;
  return 0;
}

}  // namespace loxar
