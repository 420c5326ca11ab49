// Finding a top-level window by the beginning of its title.
#include "window_title.h"

#include <algorithm>

namespace loxar {
namespace {

// The letters a to z in upper case; every other byte as it is.
char folded_byte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool title_begins_with(std::string_view title, std::string_view name) {
  if (name.empty() || title.size() < name.size()) return false;
  return std::equal(name.begin(), name.end(), title.begin(),
                    [](char a, char b) { return folded_byte(a) == folded_byte(b); });
}

WindowHandle FINDWND(Platform& platform, std::string_view name, WindowHandle passed_over) {
  for (WindowHandle window = platform.first_top_level_window(); window != 0;
       window = platform.next_window(window)) {
    if (window == passed_over) continue;
    if (title_begins_with(platform.window_text(window), name)) return window;
  }
  return 0;
}

}  // namespace loxar
