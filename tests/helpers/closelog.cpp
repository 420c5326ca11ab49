// A target for close requests: opens top-level windows with the titles given
// and logs each WM_CLOSE that reaches them as "<title>\t<microseconds>" (the
// QueryPerformanceCounter clock, UTF-8 title), flushed at once.
//
//   closelog --log FILE [--post-log FILE] [--hidden] [--ansi] [--ignore] [--timeout MS]
//            TITLE...
//
// --post-log also logs each close request as "<title>\t<milliseconds>", the
//            time at which it was posted (GetMessageTime, the tick count), so
//            that the sender's pacing shows without the receiver's delays
//
// --hidden   windows are created but not shown
// --ansi     ANSI windows (class and title); Unicode ones otherwise
// --ignore   a close request is logged and otherwise ignored; without it the
//            window is destroyed
// --timeout  ends after MS milliseconds even when windows remain (default 60000)
//
// Prints "ready pid=<id>" once every window exists. Exit code 0 when all its
// windows were closed, 2 on the timeout, 1 on a usage error.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "utf16.h"
#include "win_platform.h"

namespace {

constexpr int kClosed = 0;
constexpr int kUsage = 1;
constexpr int kTimedOut = 2;
constexpr DWORD kDefaultTimeout = 60000;
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 120;
constexpr wchar_t kClassNameW[] = L"LoxarCloseLog";
constexpr char kClassNameA[] = "LoxarCloseLog";

struct Options {
  std::wstring log_path;
  std::wstring post_log_path;
  bool hidden = false;
  bool ansi = false;
  bool ignore = false;
  DWORD timeout = kDefaultTimeout;
  std::vector<std::wstring> titles;
};

FILE* log_file = nullptr;
FILE* post_log_file = nullptr;
bool ignore_close = false;
int windows_open = 0;

// The launcher's own clock, in microseconds, so that logs and pauses compare.
long long microseconds_now() { return loxar::win::WinPlatform().now(); }

void log_close(HWND window) {
  long long now = microseconds_now();
  std::vector<wchar_t> title(static_cast<size_t>(GetWindowTextLengthW(window)) + 2);
  int length = GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
  std::string text =
      loxar::win::to_utf8(std::wstring_view(title.data(), static_cast<size_t>(length)));
  std::fprintf(log_file, "%s\t%lld\n", text.c_str(), now);
  std::fflush(log_file);
  if (post_log_file) {
    std::fprintf(post_log_file, "%s\t%lu\n", text.c_str(),
                 static_cast<unsigned long>(static_cast<DWORD>(GetMessageTime())));
    std::fflush(post_log_file);
  }
}

LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool ansi) {
  switch (message) {
    case WM_CLOSE:
      log_close(window);
      if (!ignore_close) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (--windows_open == 0) PostQuitMessage(kClosed);
      return 0;
  }
  return ansi ? DefWindowProcA(window, message, wparam, lparam)
              : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK procedure_w(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return on_message(window, message, wparam, lparam, false);
}

LRESULT CALLBACK procedure_a(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return on_message(window, message, wparam, lparam, true);
}

bool parse(const std::vector<std::wstring>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    bool has_value = i + 1 < args.size();
    if (arg == L"--log" && has_value) {
      options.log_path = args[++i];
    } else if (arg == L"--post-log" && has_value) {
      options.post_log_path = args[++i];
    } else if (arg == L"--timeout" && has_value) {
      options.timeout = static_cast<DWORD>(std::wcstoul(args[++i].c_str(), nullptr, 10));
    } else if (arg == L"--hidden") {
      options.hidden = true;
    } else if (arg == L"--ansi") {
      options.ansi = true;
    } else if (arg == L"--ignore") {
      options.ignore = true;
    } else {
      options.titles.push_back(arg);
    }
  }
  return !options.log_path.empty() && !options.titles.empty();
}

HWND create_window(const Options& options, const std::wstring& title, int index) {
  DWORD style = WS_OVERLAPPEDWINDOW | (options.hidden ? 0 : WS_VISIBLE);
  int offset = 24 * index;  // cascaded, so that each caption can be seen
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (options.ansi) {
    return CreateWindowExA(0, kClassNameA, to_ansi(title).c_str(), style, offset, offset,
                           kWindowWidth, kWindowHeight, nullptr, nullptr, instance, nullptr);
  }
  return CreateWindowExW(0, kClassNameW, title.c_str(), style, offset, offset, kWindowWidth,
                         kWindowHeight, nullptr, nullptr, instance, nullptr);
}

bool register_class(bool ansi) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (ansi) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = procedure_a;
    window_class.hInstance = instance;
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kClassNameA;
    return RegisterClassA(&window_class) != 0;
  }
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure_w;
  window_class.hInstance = instance;
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kClassNameW;
  return RegisterClassW(&window_class) != 0;
}

int run(const Options& options) {
  log_file = _wfopen(options.log_path.c_str(), L"ab");
  if (!log_file || !register_class(options.ansi)) return kUsage;
  if (!options.post_log_path.empty()) {
    post_log_file = _wfopen(options.post_log_path.c_str(), L"ab");
    if (!post_log_file) return kUsage;
  }
  ignore_close = options.ignore;
  for (size_t i = 0; i < options.titles.size(); ++i) {
    if (!create_window(options, options.titles[i], static_cast<int>(i))) return kUsage;
    ++windows_open;
  }
  std::printf("ready pid=%lu\n", GetCurrentProcessId());
  std::fflush(stdout);

  SetTimer(nullptr, 0, options.timeout, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr) return kTimedOut;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(argv + 1, argv + count);
  LocalFree(argv);
  Options options;
  if (!parse(args, options)) {
    std::fputs("usage: closelog --log FILE [--post-log FILE] [--hidden] [--ansi] [--ignore]"
               " [--timeout MS] TITLE...\n",
               stderr);
    return kUsage;
  }
  return run(options);
}
