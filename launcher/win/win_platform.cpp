// The launcher's platform on the Win32 API: directory search, process start,
// the top-level window walk, close requests, message dispatch and cursors.
#include "win_platform.h"

#include "utf16.h"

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

}  // namespace

std::vector<DirectoryEntry> WinPlatform::list_directory(std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(to_utf16(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    entries.push_back({to_utf8(found.cFileName), found.dwFileAttributes});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

// As WinExec starts a command line: no application name, so that the system
// finds the program (a batch file runs in the command interpreter), the
// current folder inherited, and no wait for the program.
void WinPlatform::start_command(std::string_view command_line) {
  std::wstring line = to_utf16(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &started)) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
}

WindowHandle WinPlatform::first_top_level_window() {
  return to_handle(GetWindow(GetDesktopWindow(), GW_CHILD));
}

WindowHandle WinPlatform::next_window(WindowHandle window) {
  return to_handle(GetWindow(to_hwnd(window), GW_HWNDNEXT));
}

bool WinPlatform::window_exists(WindowHandle window) { return IsWindow(to_hwnd(window)); }

// The system converts an ANSI window's title to UTF-16.
std::string WinPlatform::window_text(WindowHandle window) {
  const HWND hwnd = to_hwnd(window);
  if (!IsWindow(hwnd)) return {};
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  const int read = GetWindowTextW(hwnd, title.data(), static_cast<int>(title.size()));
  title.resize(static_cast<std::size_t>(read));
  return to_utf8(title);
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
      // Kept for the modal loop that runs below us, which post_held_quit()
      // hands it back to.
      held_quit_ = static_cast<int>(message.wParam);
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void WinPlatform::post_held_quit() {
  if (!held_quit_) return;
  PostQuitMessage(*held_quit_);
  held_quit_.reset();
}

void WinPlatform::wait_for_message(Microseconds timeout) {
  (void)MsgWaitForMultipleObjectsEx(0, nullptr, whole_milliseconds_up(timeout), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
}

void WinPlatform::show_wait_cursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void WinPlatform::show_arrow_cursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

}  // namespace loxar::win
