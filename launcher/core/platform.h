// The launcher's view of the operating system: everything the portable logic
// needs from outside, with plain numbers and strings only. Every string is
// UTF-8. The Windows layer implements it on Win32; the native tests implement
// it with a fake.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loxar {

// A top-level window handle as a number; 0 means none.
using WindowHandle = std::uintptr_t;

// Monotonic time, in microseconds from an arbitrary origin.
using Microseconds = std::int64_t;

// One entry of a directory search, as the operating system reports it.
struct DirectoryEntry {
  std::string name;          // long name, no path
  std::uint32_t attributes;  // the file attribute word
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The entries matching a wildcard pattern, in the order the search returns
  // them, hidden and system ones included; empty when the search fails.
  virtual std::vector<DirectoryEntry> list_directory(std::string_view pattern) = 0;

  // Starts a command line in a normal window; returns at once, result unread.
  virtual void start_command(std::string_view command_line) = 0;

  // The Z-order walk of top-level windows: the topmost one, then the one below
  // a given window; 0 at the end or when the given window is gone, which
  // window_exists tells apart.
  virtual WindowHandle first_top_level_window() = 0;
  virtual WindowHandle next_window(WindowHandle window) = 0;
  virtual bool window_exists(WindowHandle window) = 0;
  // The whole title; empty when the window is gone.
  virtual std::string window_text(WindowHandle window) = 0;

  // Posts a close request (both parameters 0) when the window still exists.
  virtual void post_close_request(WindowHandle window) = 0;

  // The launcher's own dialog window, 0 while it has none.
  virtual WindowHandle launcher_window() = 0;

  // Ends the launcher's modal dialog; its modal loop stops when control
  // returns to it.
  virtual void end_dialog() = 0;

  // Message dispatch for the pauses and the end of the dialog.
  virtual Microseconds now() = 0;
  // Takes and dispatches every pending message of the thread, one at a time.
  // A request to quit ends the call and is held back, not left pending, until
  // post_held_quit(): pending, it would wake every wait of a pause at once.
  virtual void dispatch_pending_messages() = 0;
  // Makes a request to quit that dispatching held back pending again.
  virtual void post_held_quit() = 0;
  // Blocks until a message is pending or the timeout has passed.
  virtual void wait_for_message(Microseconds timeout) = 0;

  virtual void show_wait_cursor() = 0;
  virtual void show_arrow_cursor() = 0;
};

}  // namespace loxar
