// A command-line tool that answers the Python tests' questions about windows
// that only the Windows side can answer. One line of output per answer, as
// space-separated key=value pairs (a title always comes last and takes the rest
// of the line); exit code 0 when answered, 1 when the window was not found or
// the call failed, 2 on a usage error. Handles are read in decimal or 0x hex
// and printed in decimal.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "utf16.h"
#include "win_platform.h"

namespace {

// Exit codes that the calling tests read: 0 for an answer, 1 when the window is gone or a call
// failed, 2 when the command line matches no command.
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kUsage = 2;
// Time between polls in find and wait_gone; watch polls with Sleep(0) instead.
constexpr DWORD kPollMilliseconds = 50;

// Printed to stderr by main whenever run returns kUsage, including an unknown command or a wrong
// number of arguments.
const char kUsageText[] =
    "usage: wintool COMMAND [ARGUMENTS]\n"
    "  find TITLE                  top-level window with exactly this title\n"
    "  find-prefix PREFIX          first top-level window (Z order) whose title begins with PREFIX\n"
    "  wait TITLE MS               as find, waiting up to MS milliseconds for it to be shown\n"
    "  wait-prefix PREFIX MS       as find-prefix, waiting up to MS milliseconds for it to be shown\n"
    "  wait-gone HWND MS           wait up to MS milliseconds for a window to be destroyed\n"
    "  info HWND                   handle, process id, window and client rectangles\n"
    "  child HWND ID               the same for a child window by control id\n"
    "  desktop                     the desktop window's rectangle\n"
    "  base-units                  GetDialogBaseUnits\n"
    "  style HWND                  style and extended style\n"
    "  focus HWND                  focus and active window of HWND's thread, the foreground window\n"
    "  title HWND                  the window's title\n"
    "  list                        every top-level window, Z order, one line each\n"
    "  post HWND MSG WPARAM LPARAM PostMessage\n"
    "  send HWND MSG WPARAM LPARAM SendMessage; prints its result\n"
    "  capture HWND FILE           the window's client area as it shows on the screen, to a BMP\n"
    "  dir PATTERN                 FindFirstFileW/FindNextFileW matches, in search order\n"
    "  wait-exit PID MS            wait up to MS milliseconds for a process to end; prints a\n"
    "                              line once waiting, then its exit code and the end time\n"
    "                              (QueryPerformanceCounter, microseconds, as closelog logs)\n"
    "  syscolor INDEX              GetSysColor, as red, green and blue\n"
    "  watch TITLE MS AFTER_MS     every state (shown, outer rectangle) of the top-level window\n"
    "                              with exactly this title, from when it exists (waiting up to\n"
    "                              MS) until AFTER_MS milliseconds after it is first shown\n"
    "  help HWND                   SendMessage WM_HELP with a HELPINFO for HWND; prints its result\n";

// Base 0 lets wcstoull take decimal or 0x hex, so "0x1A" and "26" give the same value; text that
// is not a number reads as 0.
std::uintptr_t number(const wchar_t* text) {
  return static_cast<std::uintptr_t>(std::wcstoull(text, nullptr, 0));
}

// A handle arrives as a number on the command line and is used as it stands; IsWindow checks it
// before use in most commands.
HWND handle(const wchar_t* text) { return reinterpret_cast<HWND>(number(text)); }

// The reverse of handle(), so that handles print in decimal and can be passed back to a later
// call.
std::uintptr_t value(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

// Reads the title without sending the window a message, so that a window
// whose thread is busy or not yet pumping cannot block the tool.
std::wstring title_of(HWND window) {
  // 256 characters is only a first guess; the loop below grows the buffer until a whole title
  // fits.
  std::vector<wchar_t> buffer(256);
  for (;;) {
    int length = InternalGetWindowText(window, buffer.data(), static_cast<int>(buffer.size()));
    // A title that fills the buffer may have been cut short, so one spare slot is required: with
    // 256 slots, a returned length of 254 is complete, but 255 doubles the buffer to 512 and reads
    // again.
    if (static_cast<size_t>(length) + 1 < buffer.size()) {
      return std::wstring(buffer.data(), static_cast<size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Four decimal LONGs with commas fit well inside 64 characters; the result is
// "left,top,right,bottom".
std::string rect_text(const RECT& rect) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
  return text;
}

// Client rectangle in screen coordinates, comparable with the outer rectangle from GetWindowRect.
RECT client_on_screen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // A RECT is laid out as two POINTs, so mapping two points converts its top-left and bottom-right
  // corners together.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

// Prints one line with the handle, owning process id, outer and client rectangles in screen
// coordinates and visibility; an invalid handle gives kNotFound and prints nothing.
int print_info(HWND window) {
  if (!IsWindow(window)) return kNotFound;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  RECT outer{};
  GetWindowRect(window, &outer);
  // The handle is printed in decimal through value(), so a caller can feed it back to info, style
  // or post.
  std::printf("hwnd=%llu pid=%lu window=%s client=%s visible=%d\n",
              static_cast<unsigned long long>(value(window)), process, rect_text(outer).c_str(),
              rect_text(client_on_screen(window)).c_str(), IsWindowVisible(window) ? 1 : 0);
  return kFound;
}

// Top-level windows from the top of the Z order, hidden ones included.
HWND find_top_level(const std::function<bool(const std::wstring&)>& matches) {
  // Walking GetWindow from the desktop's first child visits the top-level windows in Z order, so
  // the first match is the topmost one.
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (matches(title_of(window))) return window;
  }
  return nullptr;
}

// wanted is captured by value, so the returned test outlives the argument it was built from.
std::function<bool(const std::wstring&)> title_test(bool prefix, std::wstring wanted) {
  // An empty prefix matches every title, so find-prefix "" gives the topmost top-level window.
  if (prefix) return [wanted](const std::wstring& title) { return title.starts_with(wanted); };
  return [wanted](const std::wstring& title) { return title == wanted; };
}

// With timeout 0 and shown false (find, find-prefix) this is a single search; wait and wait-prefix
// poll every kPollMilliseconds until the match is visible or the time is up.
int find(bool prefix, const wchar_t* wanted, DWORD timeout, bool shown) {
  auto matches = title_test(prefix, wanted);
  // Unsigned tick arithmetic below keeps the elapsed time right across a wrap of GetTickCount.
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = find_top_level(matches);
    // Only the topmost match is tested for visibility: a hidden window with the same title above a
    // shown one keeps wait polling.
    if (window && (!shown || IsWindowVisible(window))) return print_info(window);
    // The search runs once before this check, so even timeout 0 looks once.
    if (GetTickCount() - start >= timeout) return kNotFound;
    Sleep(kPollMilliseconds);
  }
}

// Succeeds at once, printing gone=1, for a handle that is already invalid.
int wait_gone(HWND window, DWORD timeout) {
  DWORD start = GetTickCount();
  // Polls rather than waits, since a window of another process gives no handle to wait on.
  while (IsWindow(window)) {
    if (GetTickCount() - start >= timeout) return kNotFound;
    Sleep(kPollMilliseconds);
  }
  std::printf("gone=1\n");
  return kFound;
}

// Finds a control by id within parent; an invalid parent or a missing id gives kNotFound.
int child(HWND parent, int id) {
  HWND window = IsWindow(parent) ? GetDlgItem(parent, id) : nullptr;
  return window ? print_info(window) : kNotFound;
}

int desktop() {
  RECT rect{};
  GetWindowRect(GetDesktopWindow(), &rect);
  std::printf("window=%s\n", rect_text(rect).c_str());
  return kFound;
}

int base_units() {
  LONG units = GetDialogBaseUnits();
  // The low word is the horizontal base unit and the high word the vertical one.
  std::printf("x=%d y=%d\n", LOWORD(units), HIWORD(units));
  return kFound;
}

// Both styles are printed as eight hex digits.
int style(HWND window) {
  if (!IsWindow(window)) return kNotFound;
  // GetWindowLongPtrW returns a signed LONG_PTR, so on a 64-bit build a style with its top bit set
  // would widen to sixteen f-led digits; masking keeps the low 32 bits, e.g. 0x80000000 prints as
  // 0x80000000.
  std::printf("style=0x%08llx exstyle=0x%08llx\n",
              static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_STYLE)) & 0xFFFFFFFFu,
              static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_EXSTYLE)) & 0xFFFFFFFFu);
  return kFound;
}

// Reports the focus and active windows as seen by the thread that owns the window, which can
// differ from this tool's own thread state, plus whether the window is the foreground one.
int focus(HWND window) {
  if (!IsWindow(window)) return kNotFound;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // A zero handle printed below means that thread has no focus or active window.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return kNotFound;
  HWND foreground = GetForegroundWindow();
  std::printf("focus=%llu active=%llu foreground=%llu is-foreground=%d\n",
              static_cast<unsigned long long>(value(info.hwndFocus)),
              static_cast<unsigned long long>(value(info.hwndActive)),
              static_cast<unsigned long long>(value(foreground)), foreground == window ? 1 : 0);
  return kFound;
}

// Prints the title as UTF-8, read without a message so that a hung window still answers.
int title(HWND window) {
  if (!IsWindow(window)) return kNotFound;
  std::printf("title=%s\n", loxar::win::to_utf8(title_of(window)).c_str());
  return kFound;
}

// Lists hidden windows too, one line each, topmost first; it always succeeds, even with nothing
// printed.
int list() {
  for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
       window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::printf("hwnd=%llu pid=%lu visible=%d title=%s\n",
                static_cast<unsigned long long>(value(window)), process,
                IsWindowVisible(window) ? 1 : 0, loxar::win::to_utf8(title_of(window)).c_str());
  }
  return kFound;
}

// post reports only whether PostMessageW queued the message; send blocks until the target's thread
// handles it and prints the LRESULT.
int message(bool send, HWND window, UINT id, WPARAM wparam, LPARAM lparam) {
  if (!IsWindow(window)) return kNotFound;
  // A failed post gives kNotFound, the same code as a missing window.
  if (!send) return PostMessageW(window, id, wparam, lparam) ? kFound : kNotFound;
  LRESULT result = SendMessageW(window, id, wparam, lparam);
  std::printf("result=%lld\n", static_cast<long long>(result));
  return kFound;
}

// A window of another process cannot draw into this process's device context,
// so the client area is copied from the screen: the window must be uncovered.
bool write_bmp(const wchar_t* path, HDC source, int x, int y, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(source);
  // The DIB section owns bits, whose rows are DWORD-aligned like the stride computed below, so
  // they can be written to the file as they are.
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    DeleteDC(memory);
    return false;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
  // BitBlt may be batched; the bits must be complete before fwrite reads them.
  GdiFlush();

  // Each row of 24-bit pixels is padded to a multiple of four bytes: width 10 gives 30 bytes,
  // rounded up to 32.
  DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  DWORD image_size = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // Pixel data follows the 14-byte file header and the 40-byte info header, so it starts at byte
  // 54.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + image_size;
  info.bmiHeader.biSizeImage = image_size;
  bool written = false;
  if (FILE* out = _wfopen(path, L"wb")) {
    written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
              std::fwrite(bits, image_size, 1, out) == 1;
    // fclose runs even when a write failed, and its own failure also counts as not written.
    written = std::fclose(out) == 0 && written;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return written;
}

// Copies the client area from the screen at its current place, so anything covering it is captured
// too.
int capture(HWND window, const wchar_t* path) {
  if (!IsWindow(window)) return kNotFound;
  RECT client = client_on_screen(window);
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  // An empty client area has nothing to copy and is reported as kNotFound rather than writing an
  // empty BMP.
  if (width <= 0 || height <= 0) return kNotFound;
  HDC screen = GetDC(nullptr);
  bool written = write_bmp(path, screen, client.left, client.top, width, height);
  ReleaseDC(nullptr, screen);
  if (!written) return kNotFound;
  std::printf("width=%d height=%d\n", width, height);
  return kFound;
}

// The search that the launcher lists its batch files with; the name (UTF-8)
// comes last and takes the rest of the line.
int dir(const std::wstring& pattern) {
  WIN32_FIND_DATAW found;
  // No match at all, like a missing directory, gives kNotFound with nothing printed.
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return kNotFound;
  do {
    std::printf("attributes=0x%08lx name=%s\n", found.dwFileAttributes,
                loxar::win::to_utf8(found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return kFound;
}

// The launcher's own clock, in microseconds, so that logs and pauses compare.
long long microseconds_now() { return loxar::win::WinPlatform().now(); }

// Prints waiting=1 only once the process handle is open, so the process may end right after and
// its exit code can still be read through that handle.
int wait_exit(DWORD process_id, DWORD timeout) {
  // SYNCHRONIZE allows the wait and PROCESS_QUERY_LIMITED_INFORMATION allows GetExitCodeProcess; a
  // process that has already ended and been released cannot be opened and gives kNotFound.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (!process) return kNotFound;
  std::printf("waiting=1\n");  // the caller may now let the process end
  std::fflush(stdout);
  bool ended = WaitForSingleObject(process, timeout) == WAIT_OBJECT_0;
  // Taken right after the wait returns, on the same microsecond clock closelog logs with, so end
  // times and close times compare.
  long long now = microseconds_now();
  DWORD code = 0;
  if (ended) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  // On timeout only the waiting line has been printed.
  if (!ended) return kNotFound;
  std::printf("code=%lu time=%lld\n", code, now);
  return kFound;
}

// An index outside the known colours is not rejected here; whatever GetSysColor returns is
// printed.
int sys_colour(int index) {
  COLORREF colour = GetSysColor(index);
  std::printf("red=%d green=%d blue=%d\n", GetRValue(colour), GetGValue(colour),
              GetBValue(colour));
  return kFound;
}

// Polls without sleeping, so that a state held for a moment is seen too.
int watch(const wchar_t* wanted, DWORD timeout, DWORD after_shown) {
  // Printed before any searching, so the caller can start the program under watch only after this
  // line and miss none of its states.
  std::printf("watching=1\n");
  std::fflush(stdout);
  auto matches = title_test(false, wanted);
  HWND window = nullptr;
  DWORD start = GetTickCount();
  // Sleep(0) only yields the rest of the time slice, so the window is caught almost as soon as it
  // is created.
  while (!(window = find_top_level(matches))) {
    if (GetTickCount() - start >= timeout) return kNotFound;
    Sleep(0);
  }
  // last and last_visible hold the most recently printed state, so a line appears only on a
  // change.
  bool last_visible = false, shown = false;
  RECT last{};
  DWORD shown_at = 0;
  // Ends when the window is destroyed, AFTER_MS after it first becomes visible, or at the timeout
  // if it never does.
  for (bool first = true; IsWindow(window); first = false) {
    bool visible = IsWindowVisible(window);
    RECT outer{};
    GetWindowRect(window, &outer);
    // The first pass always prints, giving the state the window had when found.
    if (first || visible != last_visible || !EqualRect(&outer, &last)) {
      std::printf("visible=%d window=%s\n", visible ? 1 : 0, rect_text(outer).c_str());
      std::fflush(stdout);
      last_visible = visible;
      last = outer;
    }
    // Only the first time the window is seen visible sets shown_at; hiding and showing it again
    // does not restart the AFTER_MS period.
    if (visible && !shown) {
      shown = true;
      shown_at = GetTickCount();
    }
    if (shown && GetTickCount() - shown_at >= after_shown) break;
    // The timeout counts from start, so the time spent finding the window is part of it.
    if (!shown && GetTickCount() - start >= timeout) break;
    Sleep(0);
  }
  // A window destroyed before it was ever shown gives kNotFound, though its states were printed.
  return shown ? kFound : kNotFound;
}

// A help request as the window system's help mode sends it for a click on the window.
int help(HWND window) {
  if (!IsWindow(window)) return kNotFound;
  HELPINFO info{};
  info.cbSize = sizeof info;
  // HELPINFO_WINDOW with the window as hItemHandle and its control id and context help id, like a
  // help request for that control.
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = GetDlgCtrlID(window);
  info.hItemHandle = window;
  info.dwContextId = GetWindowContextHelpId(window);
  // The mouse position is the cursor's current one, not a click.
  GetCursorPos(&info.MousePos);
  LRESULT result = SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  std::printf("result=%lld\n", static_cast<long long>(result));
  return kFound;
}

// args excludes the program name, so args[0] is the command.
int run(const std::vector<std::wstring>& args) {
  auto argc = args.size();
  // A command matches only with exactly count arguments after it; extra or missing ones fall
  // through to kUsage.
  auto is = [&](const wchar_t* name, size_t count) { return args[0] == name && argc == count + 1; };
  auto arg = [&](size_t i) { return args[i].c_str(); };
  // Checked before any use of is, which reads args[0].
  if (argc == 0) return kUsage;
  if (is(L"find", 1)) return find(false, arg(1), 0, false);
  if (is(L"find-prefix", 1)) return find(true, arg(1), 0, false);
  if (is(L"wait", 2)) return find(false, arg(1), static_cast<DWORD>(number(arg(2))), true);
  if (is(L"wait-prefix", 2)) return find(true, arg(1), static_cast<DWORD>(number(arg(2))), true);
  if (is(L"wait-gone", 2)) return wait_gone(handle(arg(1)), static_cast<DWORD>(number(arg(2))));
  if (is(L"info", 1)) return print_info(handle(arg(1)));
  if (is(L"child", 2)) return child(handle(arg(1)), static_cast<int>(number(arg(2))));
  if (is(L"desktop", 0)) return desktop();
  if (is(L"base-units", 0)) return base_units();
  if (is(L"style", 1)) return style(handle(arg(1)));
  if (is(L"focus", 1)) return focus(handle(arg(1)));
  if (is(L"title", 1)) return title(handle(arg(1)));
  if (is(L"list", 0)) return list();
  if (is(L"post", 4) || is(L"send", 4)) {
    // LPARAM is read with wcstoll so that a negative value such as -1 can be given; the other
    // numbers go through number().
    return message(args[0] == L"send", handle(arg(1)), static_cast<UINT>(number(arg(2))),
                   static_cast<WPARAM>(number(arg(3))),
                   static_cast<LPARAM>(std::wcstoll(arg(4), nullptr, 0)));
  }
  if (is(L"capture", 2)) return capture(handle(arg(1)), arg(2));
  // The pattern is passed as the whole wide string, so wildcards and non-ASCII names reach
  // FindFirstFileW unchanged.
  if (is(L"dir", 1)) return dir(args[1]);
  if (is(L"wait-exit", 2)) {
    return wait_exit(static_cast<DWORD>(number(arg(1))), static_cast<DWORD>(number(arg(2))));
  }
  if (is(L"syscolor", 1)) return sys_colour(static_cast<int>(number(arg(1))));
  if (is(L"watch", 3)) {
    return watch(arg(1), static_cast<DWORD>(number(arg(2))), static_cast<DWORD>(number(arg(3))));
  }
  if (is(L"help", 1)) return help(handle(arg(1)));
  return kUsage;
}

}  // namespace

// CommandLineToArgvW gives the arguments as UTF-16, so titles and paths outside the ANSI code page
// arrive intact.
int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // plain \n line ends for the caller
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  // argv[0] is the program itself and is skipped.
  std::vector<std::wstring> args(argv + 1, argv + count);
  // CommandLineToArgvW allocates one block that LocalFree releases; the strings were copied into
  // args before.
  LocalFree(argv);
  int status = run(args);
  // Usage goes to stderr, so stdout carries only answers.
  if (status == kUsage) std::fputs(kUsageText, stderr);
  std::fflush(stdout);
  return status;
}
