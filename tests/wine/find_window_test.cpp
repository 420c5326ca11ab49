// Finding top-level windows by title among real windows, posting them close
// requests, and a whole close run over windows of this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi_text.h"
#include "close_all.h"
#include "window_title.h"
#include "win_platform.h"

namespace loxar::win {
namespace {

// One WM_CLOSE as a test window received it.
struct CloseRequest {
  HWND window;
  WPARAM wparam;
  LPARAM lparam;
  // Lets the close run be checked for showing the wait cursor while requests are handled.
  HCURSOR cursor;  // the cursor shown when the request was handled
};
// Shared by every test window, since the window procedures are free functions; emptied before each
// test.
std::vector<CloseRequest> close_requests;

// Windows that note their close requests and stay open.
LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool unicode) {
  // Returning 0 without the default procedure keeps the window open, since DefWindowProc destroys
  // a window on WM_CLOSE.
  if (message == WM_CLOSE) {
    close_requests.push_back({window, wparam, lparam, GetCursor()});
    return 0;
  }
  // The default procedure must match the class's character set, so titles are stored and converted
  // the right way.
  return unicode ? DefWindowProcW(window, message, wparam, lparam)
                 : DefWindowProcA(window, message, wparam, lparam);
}
LRESULT CALLBACK ansi_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return handle_message(w, m, wp, lp, false);
}
LRESULT CALLBACK unicode_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return handle_message(w, m, wp, lp, true);
}
// A window that closes as soon as its title is read, as one may while a
// search stands on it.
LRESULT CALLBACK vanishing_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // GetWindowTextLength sends this message, so the first title read destroys the window and
  // reports an empty title.
  if (m == WM_GETTEXTLENGTH) {
    DestroyWindow(w);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

constexpr char kAnsiClass[] = "LoxarFindTestA";
constexpr wchar_t kUnicodeClass[] = L"LoxarFindTestW";
constexpr char kVanishingClass[] = "LoxarFindTestVanishing";

// A title in the ANSI code page; empty when the code page cannot hold it.
std::string ansi_of(const std::wstring& title) {
  // to_ansi sets the flag when some character had to be replaced by the code page's default
  // character.
  BOOL defaulted = FALSE;
  std::string ansi = to_ansi(title, &defaulted);
  return defaulted ? std::string() : ansi;
}

class TopLevelWindows : public ::testing::Test {
 protected:
  // Registers the three classes once for the suite; windows of each class are made per test.
  static void SetUpTestSuite() {
    WNDCLASSA ansi{};
    ansi.lpfnWndProc = ansi_procedure;
    ansi.hInstance = GetModuleHandleA(nullptr);
    ansi.lpszClassName = kAnsiClass;
    RegisterClassA(&ansi);
    WNDCLASSW wide{};
    wide.lpfnWndProc = unicode_procedure;
    wide.hInstance = GetModuleHandleW(nullptr);
    wide.lpszClassName = kUnicodeClass;
    RegisterClassW(&wide);
    WNDCLASSA vanishing{};
    vanishing.lpfnWndProc = vanishing_procedure;
    vanishing.hInstance = GetModuleHandleA(nullptr);
    vanishing.lpszClassName = kVanishingClass;
    RegisterClassA(&vanishing);
  }

  // Requests from an earlier test must not count in this one.
  void SetUp() override { close_requests.clear(); }

  // Destroys every kept window, then dispatches what is still queued, so the queue is empty when
  // the next test starts.
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
    platform.dispatch_pending_messages();
  }

  // A hidden top-level window, placed at the top of the Z order.
  HWND ansi_window(const std::string& title, DWORD style = WS_POPUP) {
    // Without WS_VISIBLE the window stays hidden, which the search must not mind.
    return keep(CreateWindowExA(0, kAnsiClass, title.c_str(), style, 0, 0, 50, 50, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr));
  }
  HWND vanishing_window(const std::string& title) {
    return keep(CreateWindowExA(0, kVanishingClass, title.c_str(), WS_POPUP, 0, 0, 50, 50, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr));
  }
  HWND unicode_window(const std::wstring& title) {
    return keep(CreateWindowExW(0, kUnicodeClass, title.c_str(), WS_POPUP, 0, 0, 50, 50, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr));
  }
  // Moves the window to the top of the Z order without activating it; position and size are kept.
  static void raise(HWND window) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // Records the window for TearDown and raises it, so the window created last is topmost and the
  // tests know the order.
  HWND keep(HWND window) {
    EXPECT_NE(window, nullptr);
    windows_.push_back(window);
    raise(window);
    return window;
  }

  // Converts the HWND to the platform's handle type; by default no window is passed over.
  WindowHandle find(const std::string& name, HWND passed_over = nullptr) {
    return FINDWND(platform, name, to_handle(passed_over));
  }

  WinPlatform platform;

 private:
  std::vector<HWND> windows_;
};

// Both windows are hidden. The ANSI one holds an ANSI title and the Unicode one a wide title, and
// each is found by a name in another case.
TEST_F(TopLevelWindows, FindsHiddenAnsiAndUnicodeWindowsIgnoringCaseOfAToZ) {
  const HWND ansi = ansi_window("LxFind Ansi window");
  const HWND wide = unicode_window(L"LxFind Wide window");

  EXPECT_EQ(find("lxfind ansi"), to_handle(ansi));
  EXPECT_EQ(find("LXFIND WIDE WINDOW"), to_handle(wide));
  // A name longer than the title never matches.
  EXPECT_EQ(find("LxFind Wide window, longer"), 0u);
}

// second, made last, is on top; raising first puts it above, and passing over first gives second
// again.
TEST_F(TopLevelWindows, TakesTheMatchNearestTheTopOfTheZOrder) {
  const HWND first = ansi_window("LxOrder one");
  const HWND second = unicode_window(L"LxOrder two");

  EXPECT_EQ(find("LxOrder"), to_handle(second));
  raise(first);
  EXPECT_EQ(find("LxOrder"), to_handle(first));
  EXPECT_EQ(find("LxOrder", first), to_handle(second));
}

// Wide titles come back as UTF-8, with each lone surrogate turned into U+FFFD. ANSI titles are
// converted by the system from the code page, so the euro case needs a code page that holds the
// euro sign.
TEST_F(TopLevelWindows, ReadsEveryTitleInUtf8) {
  const wchar_t euro_sign = L'\u20ac';
  // The test skips on a code page without the euro sign.
  if (ansi_of(std::wstring(1, euro_sign)).empty())
    GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds no euro sign";
  const struct {
    const char* what;
    bool ansi;
    std::wstring title;
    std::string utf8;
  } cases[] = {
      {"accented letter and en dash", false, L"LxText caf\u00e9 \u2013 Editor",
       "LxText café – Editor"},
      {"Greek and em dash", false, L"LxText \u03a9mega \u2014 viewer", "LxText Ωmega — viewer"},
      {"Japanese", false, L"LxText \u30bd\u30d5\u30c8 window", "LxText ソフト window"},
      {"surrogate pair", false, L"LxText \U0001F600", "LxText \U0001F600"},
      {"lone high surrogate", false, L"LxText \xD800 x", "LxText \uFFFD x"},
      {"lone low surrogate at the end", false, L"LxText a\xDC00", "LxText a\uFFFD"},
      {"ANSI window, converted by the system", true, L"LxText \u20acuro", "LxText €uro"},
      {"ANSI window, accented letter", true, L"LxText B\u00fcro", "LxText Büro"},
  };
  for (const auto& c : cases) {
    // Each window is made on top, but it is read by handle, so order does not matter here.
    const HWND window = c.ansi ? ansi_window(ansi_of(c.title)) : unicode_window(c.title);
    EXPECT_EQ(platform.window_text(to_handle(window)), c.utf8) << c.what;
  }
}

// The decoy, raised above soft, begins with the last two characters of ソフト, so only the shorter
// name finds it. "LXCAFÉ" finds nothing, as É is not folded to é.
TEST_F(TopLevelWindows, FindsUnicodeAndAnsiWindowsByUtf8Names) {
  const HWND ansi = ansi_window(ansi_of(L"LxEuro \u20acuro"));
  const HWND cafe = unicode_window(L"LxCaf\u00e9 \u2013 Editor");
  const HWND decoy = unicode_window(L"\u30d5\u30c8 LxSoft window");
  const HWND soft = unicode_window(L"\u30bd\u30d5\u30c8 LxSoft window");
  raise(decoy);

  EXPECT_EQ(find("lxcafé"), to_handle(cafe));
  EXPECT_EQ(find("LXCAFÉ"), 0u);
  EXPECT_EQ(find("lxeuro €uro"), to_handle(ansi));
  EXPECT_EQ(find("ソフト lxsoft"), to_handle(soft));
  EXPECT_EQ(find("フト lxsoft"), to_handle(decoy));
}

// 70,008 UTF-16 units, more than 65,535. In UTF-8 the 70,007 ASCII characters take a byte each and
// U+0100 takes C4 80, which makes 70,009 bytes.
TEST_F(TopLevelWindows, ReadsALongTitleWhole) {
  const std::wstring title = L"LxLong " + std::wstring(70'000, L'x') + L"\u0100";
  const HWND window = unicode_window(title);

  const std::string read = platform.window_text(to_handle(window));
  // title.size() counts U+0100 as one unit; it becomes two bytes.
  EXPECT_EQ(read.size(), title.size() - 1 + 2);
  EXPECT_EQ(read.substr(read.size() - 3), "x\xC4\x80");
}

// A child control is not a top-level window, so its title is never searched.
TEST_F(TopLevelWindows, NeverReturnsAControlInsideAWindow) {
  const HWND parent = ansi_window("LxParent");
  const HWND control = CreateWindowExA(0, "STATIC", "LxControl", WS_CHILD | WS_VISIBLE, 0, 0, 10,
                                       10, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(control, nullptr);

  EXPECT_EQ(find("LxControl"), 0u);
  EXPECT_EQ(find("LxParent"), to_handle(parent));
}

// Not kept, since it is destroyed here. On the gone handle the title is empty, there is no next
// window, and the post is dropped.
TEST_F(TopLevelWindows, GoneWindowHasNoTitleNoNextAndGetsNoPost) {
  const HWND window = CreateWindowExA(0, kAnsiClass, "LxGone", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(DestroyWindow(window));

  EXPECT_EQ(platform.window_text(to_handle(window)), "");
  EXPECT_EQ(platform.next_window(to_handle(window)), 0u);
  EXPECT_FALSE(platform.window_exists(to_handle(window)));
  platform.post_close_request(to_handle(window));
  platform.dispatch_pending_messages();
  EXPECT_TRUE(close_requests.empty());
}

// The vanishing window, made last and so on top, is read first and destroys itself on that read;
// the search must still go on to the window below.
TEST_F(TopLevelWindows, WindowClosingUnderTheSearchHidesNoneBelowIt) {
  const HWND below = ansi_window("LxBelow");
  const HWND vanishing = vanishing_window("LxVanishing");
  EXPECT_TRUE(platform.window_exists(to_handle(below)));

  EXPECT_EQ(find("LxBelow"), to_handle(below));
  // The window is gone, so the search did read it on its way down.
  EXPECT_FALSE(IsWindow(vanishing)) << "the search never stood on the closing window";
}

// Posted, so nothing is recorded until the queue is dispatched; both parameters are zero.
TEST_F(TopLevelWindows, CloseRequestIsPostedWithBothParametersZero) {
  const HWND window = ansi_window("LxPost");

  platform.post_close_request(to_handle(window));
  EXPECT_TRUE(close_requests.empty()) << "posted, not sent";
  platform.dispatch_pending_messages();

  ASSERT_EQ(close_requests.size(), 1u);
  EXPECT_EQ(close_requests[0].window, window);
  EXPECT_EQ(close_requests[0].wparam, 0u);
  EXPECT_EQ(close_requests[0].lparam, 0);
}

// Created in this order, the windows lie launcher, other, tool from the top. "lxrun" first matches
// the launcher, which is passed over, so other is asked. "nothing here" finds nothing, and "LxRun
// t" matches only tool. Requests are handled during the run's pauses under the wait cursor, and
// the run lasts at least its two pauses after requests plus its final pause.
TEST_F(TopLevelWindows, CloseRunAsksTheFoundWindowsDuringItsPauses) {
  const HWND tool = ansi_window("LxRun tool");
  const HWND other = unicode_window(L"LxRun other");
  const HWND launcher = ansi_window("LxRun - Manager");
  platform.set_launcher_window(launcher);
  // "lxrun" passes over the launcher's own window, the topmost match.
  const EntryList entries{"lxrun", "nothing here", "LxRun t", "Close All"};

  const Microseconds start = platform.now();
  EXPECT_TRUE(CLOSEALL(platform, entries));
  const Microseconds elapsed = platform.now() - start;

  // One request per found window, in entry order.
  ASSERT_EQ(close_requests.size(), 2u);
  EXPECT_EQ(close_requests[0].window, other);
  EXPECT_EQ(close_requests[1].window, tool);
  for (const auto& request : close_requests)
    EXPECT_EQ(request.cursor, LoadCursor(nullptr, IDC_WAIT));
  // The arrow cursor is back once the run ends.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_GE(elapsed, 2 * kPauseAfterRequest + kFinalPause);
}

}  // namespace
}  // namespace loxar::win
