// A platform for the native tests: a directory, a window list and a clock
// that the test sets up, and a record of everything the logic asked for.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform.h"

namespace loxar::testing {

struct FakeWindow {
  WindowHandle handle;
  std::string title;
};

class FakePlatform : public Platform {
 public:
  // What the logic sees.
  std::vector<DirectoryEntry> directory;
  std::vector<FakeWindow> windows;  // Z order, topmost first
  WindowHandle dialog = 0;
  Microseconds clock = 0;
  // Time that one dispatch pass takes, and what runs during one (a nested
  // close command, say); called with the pass number from 1.
  Microseconds dispatch_cost = 1'000;
  std::function<void(int)> on_dispatch;
  // Called before each window read, for windows that vanish mid-walk.
  std::function<void(WindowHandle)> on_window_read;
  // Called before each close request is posted, for windows that vanish
  // between their search and the post.
  std::function<void(WindowHandle)> on_post;
  // When above 0, a wait ends after at most this long, as when a message
  // arrives before the timeout.
  Microseconds wait_wakes_after = 0;
  // A request to quit in the queue; a dispatch pass takes it and holds it
  // back until post_held_quit().
  bool quit_pending = false;
  bool quit_held = false;

  // What the logic did, in order: "start <cmd>", "post <h>", "pause-start",
  // "dispatch", "wait <us>", "cursor wait", "cursor arrow", "end dialog", and
  // with a request to quit, "quit held" and "quit posted again".
  std::vector<std::string> calls;
  std::vector<std::string> patterns_listed;
  int dispatch_passes = 0;

  // Helpers for tests.
  void add_window(WindowHandle handle, std::string title) {
    windows.push_back({handle, std::move(title)});
  }
  void remove_window(WindowHandle handle) {
    std::erase_if(windows, [&](const FakeWindow& w) { return w.handle == handle; });
  }
  bool exists(WindowHandle handle) const {
    for (const auto& w : windows)
      if (w.handle == handle) return true;
    return false;
  }
  std::vector<std::string> calls_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  // Platform.
  std::vector<DirectoryEntry> list_directory(std::string_view pattern) override {
    patterns_listed.emplace_back(pattern);
    return directory;
  }
  void start_command(std::string_view command_line) override {
    calls.push_back("start " + std::string(command_line));
  }
  WindowHandle first_top_level_window() override {
    return windows.empty() ? 0 : windows.front().handle;
  }
  WindowHandle next_window(WindowHandle window) override {
    for (std::size_t i = 0; i < windows.size(); ++i)
      if (windows[i].handle == window) return i + 1 < windows.size() ? windows[i + 1].handle : 0;
    return 0;
  }
  bool window_exists(WindowHandle window) override { return exists(window); }
  std::string window_text(WindowHandle window) override {
    if (on_window_read) on_window_read(window);
    for (const auto& w : windows)
      if (w.handle == window) return w.title;
    return {};
  }
  void post_close_request(WindowHandle window) override {
    if (on_post) on_post(window);
    if (exists(window)) calls.push_back("post " + std::to_string(window));
  }
  WindowHandle launcher_window() override { return dialog; }
  void end_dialog() override { calls.push_back("end dialog"); }
  Microseconds now() override { return clock; }
  void dispatch_pending_messages() override {
    calls.push_back("dispatch");
    clock += dispatch_cost;
    ++dispatch_passes;
    if (on_dispatch) on_dispatch(dispatch_passes);
    if (quit_pending) {
      calls.push_back("quit held");
      quit_pending = false;
      quit_held = true;
    }
  }
  void post_held_quit() override {
    if (!quit_held) return;
    calls.push_back("quit posted again");
    quit_held = false;
    quit_pending = true;
  }
  void wait_for_message(Microseconds timeout) override {
    calls.push_back("wait " + std::to_string(timeout));
    clock += wait_wakes_after > 0 && wait_wakes_after < timeout ? wait_wakes_after : timeout;
  }
  void show_wait_cursor() override { calls.push_back("cursor wait"); }
  void show_arrow_cursor() override { calls.push_back("cursor arrow"); }
};

}  // namespace loxar::testing
