// Finding a top-level window by the beginning of its title.
#pragma once

#include <string_view>

#include "platform.h"

namespace loxar {

// Whether `title` begins with `name`, a to z compared without regard to case
// and every other byte exactly; an empty name matches nothing. In UTF-8 the
// bytes of a to z never occur inside another character, so the comparison is
// one of whole characters.
bool title_begins_with(std::string_view title, std::string_view name);

// How many times a search starts again from the top when the window it stands
// on vanishes, which leaves it nowhere to step down from.
inline constexpr int kMaxWalkRestarts = 3;

// The first top-level window from the top of the Z order whose title begins
// with `name`, or 0. The window `passed_over`, when not 0, is never returned.
WindowHandle FINDWND(Platform& platform, std::string_view name, WindowHandle passed_over = 0);

}  // namespace loxar
