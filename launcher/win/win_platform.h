// The launcher's platform on the Win32 API.
#pragma once

#include <windows.h>

#include <optional>

#include "platform.h"

namespace loxar::win {

class WinPlatform final : public Platform {
 public:
  std::vector<DirectoryEntry> list_directory(std::string_view pattern) override;
  void start_command(std::string_view command_line) override;
  WindowHandle first_top_level_window() override;
  WindowHandle next_window(WindowHandle window) override;
  bool window_exists(WindowHandle window) override;
  std::string window_text(WindowHandle window) override;
  void post_close_request(WindowHandle window) override;
  WindowHandle launcher_window() override;
  void end_dialog() override;
  Microseconds now() override;
  void dispatch_pending_messages() override;
  void post_held_quit() override;
  void wait_for_message(Microseconds timeout) override;
  void show_wait_cursor() override;
  void show_arrow_cursor() override;

  // The dialog that end_dialog() ends and the window search passes over.
  void set_launcher_window(HWND dialog) { dialog_ = dialog; }

 private:
  HWND dialog_ = nullptr;
  std::optional<int> held_quit_;  // the exit code of a quit that dispatching took
};

// Handles as the portable logic sees them, and back.
inline WindowHandle to_handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }
inline HWND to_hwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

}  // namespace loxar::win
