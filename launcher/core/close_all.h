// Asking the windows of the listed names to close, and the message-pumping
// pause it waits with.
#pragma once

#include "entry_list.h"
#include "platform.h"

namespace loxar {

inline constexpr Microseconds kPauseAfterRequest = 100'000;
inline constexpr Microseconds kFinalPause = 200'000;

// Keeps dispatching the thread's messages until `length` has elapsed; at least
// one dispatch pass, and nothing cuts it short. A request to quit met on the
// way is made pending again when the pause ends.
void SYSWAIT(Platform& platform, Microseconds length);

// Posts a close request to the first window found for each name of the list,
// pausing after each, then pauses once more. Always gives true.
bool CLOSEALL(Platform& platform, const EntryList& entries);

}  // namespace loxar
