// The launcher's platform on the Win32 API: directory search, process start,
// the top-level window walk, close requests, message dispatch and cursors.
#include "win_platform.h"

namespace loxar::win {
namespace {

constexpr int kEndDialogResult = 2;

LONGLONG performance_frequency() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  return frequency;
}

DWORD whole_milliseconds_up(Microseconds timeout) {
  return timeout <= 0 ? 0 : static_cast<DWORD>((timeout + 999) / 1000);
}

WindowText unicode_text(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  const int read = GetWindowTextW(window, buffer.data(), length + 1);
  WindowText text{WindowText::Kind::Unicode, {}, {}};
  text.wide.assign(buffer.begin(), buffer.begin() + read);
  return text;
}

WindowText ansi_text(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const int read = GetWindowTextA(window, buffer.data(), length + 1);
  buffer.resize(static_cast<std::size_t>(read));
  return {WindowText::Kind::Ansi, std::move(buffer), {}};
}

}  // namespace

std::vector<DirectoryEntry> WinPlatform::list_directory(std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(std::string(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    entries.push_back({found.cFileName, found.dwFileAttributes});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return entries;
}

void WinPlatform::start_command(std::string_view command_line) {
  (void)WinExec(std::string(command_line).c_str(), SW_SHOWNORMAL);
}

WindowHandle WinPlatform::first_top_level_window() {
  return to_handle(GetWindow(GetDesktopWindow(), GW_CHILD));
}

WindowHandle WinPlatform::next_window(WindowHandle window) {
  return to_handle(GetWindow(to_hwnd(window), GW_HWNDNEXT));
}

WindowText WinPlatform::window_text(WindowHandle window) {
  const HWND hwnd = to_hwnd(window);
  if (!IsWindow(hwnd)) return {};
  return IsWindowUnicode(hwnd) ? unicode_text(hwnd) : ansi_text(hwnd);
}

void WinPlatform::post_close_request(WindowHandle window) {
  const HWND hwnd = to_hwnd(window);
  if (IsWindow(hwnd)) (void)PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

WindowHandle WinPlatform::launcher_window() { return to_handle(dialog_); }

void WinPlatform::end_dialog() { (void)EndDialog(dialog_, kEndDialogResult); }

Microseconds WinPlatform::now() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const LONGLONG frequency = performance_frequency();
  // Split so that the multiplication cannot overflow after long up-times.
  return counter.QuadPart / frequency * 1'000'000 +
         counter.QuadPart % frequency * 1'000'000 / frequency;
}

void WinPlatform::dispatch_pending_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left pending for the modal loop that runs below us.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void WinPlatform::wait_for_message(Microseconds timeout) {
  (void)MsgWaitForMultipleObjectsEx(0, nullptr, whole_milliseconds_up(timeout), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
}

void WinPlatform::show_wait_cursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void WinPlatform::show_arrow_cursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

}  // namespace loxar::win
