// Asking the windows of the listed names to close when the launcher ends.
#include "close_all.h"

#include "window_title.h"

namespace loxar {

void SYSWAIT(Platform& platform, Microseconds length) {
  const Microseconds start = platform.now();
  for (;;) {
    platform.dispatch_pending_messages();
    const Microseconds elapsed = platform.now() - start;
    if (elapsed >= length) break;
    platform.wait_for_message(length - elapsed);
  }
  platform.post_held_quit();
}

bool CLOSEALL(Platform& platform, const EntryList& entries) {
  platform.show_wait_cursor();
  // The last element is the "Close All" row, never a name.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    // The launcher's own dialog is left out: a name that its title begins
    // with would otherwise have the dialog post itself close requests, each
    // starting another run.
    const WindowHandle window = FINDWND(platform, entries[i], platform.launcher_window());
    if (window == 0) continue;
    platform.post_close_request(window);
    SYSWAIT(platform, kPauseAfterRequest);
  }
  SYSWAIT(platform, kFinalPause);
  platform.show_arrow_cursor();
  return true;
}

}  // namespace loxar
