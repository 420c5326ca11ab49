// The list grid as a real window: its layout in the parent, its pixels, and
// the callbacks that presses and keys reach.
#include "grid_window.h"
#include "window_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace loxar::win {
namespace {

// Tests the list grid as a child window of a plain popup parent. Each test gets a fresh parent, a
// grid created with a Tahoma font and wrapped in a GridWindow whose callbacks record the selected
// row on each action and count escapes. Tests send input messages straight to the grid with
// SendMessageA, so each one is handled before the call returns. Pixels come from a top-down 32-bit
// DIB section, either painted through WM_PRINTCLIENT or copied from the screen, and are compared
// as COLORREF values against these constants and system colours.
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kSalmon = 0x7FAAFF;
constexpr COLORREF kGreen = 0x008000;
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr char kParentClass[] = "LoxarGridTestParent";
constexpr int kParentSize = 300;

// The pixels of a window's client area.
struct Capture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;

  // Pixels are stored row-major, so x must lie in [0, width) and y in [0, height).
  COLORREF at(int x, int y) const { return pixels[y * width + x]; }
  // Counts over the half-open rectangle [left, right) × [top, bottom), which must lie inside the
  // capture; an empty rectangle gives 0.
  int count(COLORREF c, RECT r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += at(x, y) == c;
    return n;
  }
  int count(COLORREF c) const { return count(c, {0, 0, width, height}); }
};

// The pixels of a width x height bitmap after `draw` has drawn on it.
Capture pixels_of(int width, int height, const std::function<void(HDC)>& draw) {
  // The pixel vector starts empty and is filled in bitmap order below.
  Capture c{width, height, {}};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = c.width;
  // A negative height makes a top-down DIB, so bits[y * width + x] matches Capture::at.
  info.bmiHeader.biHeight = -c.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  // With 32 bits and BI_RGB, each pixel is a DWORD holding blue in the low byte, then green, then
  // red; the top byte is ignored.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC memory = CreateCompatibleDC(nullptr);
  // The previous object is restored before the DC and bitmap are deleted, because a bitmap still
  // selected into a DC should not be deleted.
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  draw(memory);
  // GdiFlush makes batched GDI drawing reach the bits before they are read.
  GdiFlush();
  const auto* xrgb = static_cast<const DWORD*>(bits);
  for (int i = 0; i < c.width * c.height; ++i)
    c.pixels.push_back(RGB(xrgb[i] >> 16 & 0xFF, xrgb[i] >> 8 & 0xFF, xrgb[i] & 0xFF));
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return c;
}

// PrintClient makes the window paint itself into the memory DC. Screen copies what the window last
// painted, so tests call UpdateWindow before using it.
enum class Source { PrintClient, Screen };

Capture capture(HWND window, Source source) {
  RECT client;
  GetClientRect(window, &client);
  // The client rectangle always has left and top at 0, so right and bottom are its size.
  return pixels_of(client.right, client.bottom, [&](HDC memory) {
    if (source == Source::PrintClient) {
      SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    } else {
      const HDC screen = GetDC(window);
      BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
      ReleaseDC(window, screen);
    }
  });
}

// Dispatches every queued message without waiting. There is no TranslateMessage, so key messages
// never produce WM_CHAR here.
void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Packs client coordinates into a mouse message's lParam, with x in the low word.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

class GridWindowTest : public ::testing::Test {
 protected:
  // Runs once per suite. The parent uses DefWindowProcA, so any layout the grid takes inside the
  // parent is the grid's own doing.
  static void SetUpTestSuite() {
    register_grid_class(GetModuleHandleA(nullptr));
    WNDCLASSA parent{};
    parent.lpfnWndProc = DefWindowProcA;
    parent.hInstance = GetModuleHandleA(nullptr);
    parent.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    parent.lpszClassName = kParentClass;
    RegisterClassA(&parent);
  }

  void SetUp() override {
    // A height of -16 asks for a 16-unit character height rather than cell height; all other
    // parameters take their defaults.
    font_ = CreateFontA(-16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    // A WS_POPUP window without a border has a client area equal to its window, so parent client
    // coordinates run from 0 to kParentSize.
    parent_ =
        CreateWindowExA(0, kParentClass, "grid test", WS_POPUP | WS_VISIBLE, 100, 100, kParentSize,
                        kParentSize, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // The 100×100 size given here is replaced once the grid is attached, as the margin test shows.
    const HWND window =
        CreateWindowExA(0, kGridClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 20, 100, 100,
                        parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGridControlId)),
                        GetModuleHandleA(nullptr), nullptr);
    // The font is set before attach, and row_height is later derived from it.
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    grid_ = std::make_unique<GridWindow>(
        entries_, GridWindow::Callbacks{
                      .row_action = [this] { action_rows_.push_back(grid_->selected_row()); },
                      .escape = [this] { ++escapes_; }});
    grid_->attach(window);
    // The parent is brought to the foreground so that focus() can give the grid the keyboard focus
    // the tests check.
    SetForegroundWindow(parent_);
    grid_->focus();
    pump();
  }

  void TearDown() override {
    // Destroying the parent also destroys the child grid. The font is deleted only afterwards,
    // while grid_ itself lives until the fixture is destroyed.
    DestroyWindow(parent_);
    DeleteObject(font_);
    pump();
  }

  // The height that shows every row and 2 pixels more.
  void fit() {
    grid_->release_bottom_margin();
    // Sets the height to row_count * row_height + 2; for example, 3 rows of 24 pixels give 74.
    set_outer_height(grid_->hwnd(), row_count() * grid_->row_height() + 2);
  }

  int row_count() const { return static_cast<int>(entries_.size()); }
  HWND grid() const { return grid_->hwnd(); }
  // Rows are numbered from 1. With a row height of 24, row 2's middle is 24 + 12 = 36.
  int row_middle(int row) const {
    return (row - 1) * grid_->row_height() + grid_->row_height() / 2;
  }
  LRESULT send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendMessageA(grid(), message, wparam, lparam);
  }

  // Three rows: a standard row, a row marked by its leading '#', and the last row. Row 1 starts
  // out selected.
  EntryList entries_{"plain", "#marked", "Close All"};
  HFONT font_ = nullptr;
  HWND parent_ = nullptr;
  std::unique_ptr<GridWindow> grid_;
  std::vector<int> action_rows_;
  int escapes_ = 0;
};

TEST_F(GridWindowTest, TakesItsFontAndKeepsItsMarginsInTheParent) {
  const HDC dc = GetDC(grid());
  const HGDIOBJ previous = SelectObject(dc, font_);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(grid(), dc);
  EXPECT_EQ(grid_->row_height(), metrics.tmHeight + 5);

  RECT r;
  GetWindowRect(grid(), &r);
  // Converts the two corners from screen coordinates to parent client coordinates.
  MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, kParentSize - 20);
  EXPECT_EQ(r.bottom, kParentSize - 20);
  // 300 - 20 - 20 = 260.
  EXPECT_EQ(grid_->data_height(), kParentSize - 40);
  EXPECT_EQ(outer_height(grid_->hwnd()), kParentSize - 40);
  EXPECT_EQ(grid_->selected_row(), 1);
  EXPECT_EQ(GetFocus(), grid());
}

TEST_F(GridWindowTest, FittedHeightSurvivesARepaint) {
  fit();
  const int fitted = row_count() * grid_->row_height() + 2;
  RedrawWindow(grid(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(grid_->data_height(), fitted);
  EXPECT_EQ(outer_height(grid_->hwnd()), fitted);
}

TEST_F(GridWindowTest, PaintsRowColoursLinesAndTheTwoYellowStrips) {
  fit();
  const Capture c = capture(grid(), Source::PrintClient);
  const int w = c.width, h = c.height, rh = grid_->row_height();
  // Three rows plus the two-pixel strip along the bottom.
  ASSERT_EQ(h, 3 * rh + 2);

  EXPECT_EQ(c.at(1, row_middle(1)), GetSysColor(COLOR_HIGHLIGHT)) << "selected, focused";
  EXPECT_EQ(c.at(1, row_middle(2)), kGreen) << "marked";
  EXPECT_EQ(c.at(1, row_middle(3)), kSalmon) << "last row";
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(c.count(kBlack, {0, k * rh - 1, w - 2, k * rh}), w - 2) << "divider under row " << k;
  // The column line at x = w - 3 runs the full height, through the bottom strip too.
  EXPECT_EQ(c.count(kBlack, {w - 3, 0, w - 2, h}), h) << "column line";
  EXPECT_EQ(c.count(kYellow, {w - 2, 0, w, h}), 2 * h) << "right strip";
  EXPECT_EQ(c.count(kYellow, {0, h - 2, w - 3, h}), 2 * (w - 3)) << "bottom strip";
  EXPECT_EQ(c.count(kYellow), 2 * h + 2 * (w - 3)) << "nothing else is yellow";

  // Text areas are inset from the row's edges and divider so that background and lines are not
  // counted.
  const RECT text_of_row2{3, rh + 2, w - 6, 2 * rh - 3};
  const RECT text_of_row3{3, 2 * rh + 2, w - 6, 3 * rh - 3};
  EXPECT_GT(c.count(kWhite, text_of_row2), 0) << "white text on a marked row";
  EXPECT_GT(c.count(kBlack, text_of_row3), 0) << "black text on a standard row";
}

TEST_F(GridWindowTest, DrawsANameInAnyScriptFromItsCharacters) {
  // Row 2 loses its '#', so it becomes a standard row painted like the last row.
  entries_[1] = "€uro Ωmega ソフト";
  fit();
  const Capture c = capture(grid(), Source::PrintClient);
  const int rh = grid_->row_height();
  const RECT text_of_row2{3, rh + 2, c.width - 6, 2 * rh - 3};

  // The expected row is drawn by DrawTextW from the name's UTF-16 characters, so a match means the
  // grid draws the same characters and not the text's bytes through the ANSI code page.
  const Capture expected = pixels_of(c.width, c.height, [&](HDC dc) {
    const RECT band{0, rh, c.width, 2 * rh - 1};
    SetBkColor(dc, kSalmon);
    // ETO_OPAQUE with no text just fills the band with the background colour.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &band, nullptr, 0, nullptr);
    SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBlack);
    RECT area = text_of_row2;
    const std::wstring name = L"\u20acuro \u03a9mega \u30bd\u30d5\u30c8";
    DrawTextW(dc, name.data(), static_cast<int>(name.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  });

  // Guards against a vacuous comparison when nothing was drawn.
  ASSERT_GT(expected.count(kBlack, text_of_row2), 0);
  for (LONG y = text_of_row2.top; y < text_of_row2.bottom; ++y)
    for (LONG x = text_of_row2.left; x < text_of_row2.right; ++x)
      ASSERT_EQ(c.at(x, y), expected.at(x, y)) << "at " << x << ", " << y;
}

TEST_F(GridWindowTest, SelectionTurnsBlackOnGreyWhenTheFocusLeaves) {
  fit();
  Capture c = capture(grid(), Source::PrintClient);
  const RECT text_of_row1{3, 2, c.width - 6, grid_->row_height() - 3};
  EXPECT_GT(c.count(kWhite, text_of_row1), 0);

  // Without focus, the selected row must be grey with black text; focusing again restores the
  // highlight.
  SetFocus(nullptr);
  c = capture(grid(), Source::PrintClient);
  EXPECT_EQ(c.at(1, row_middle(1)), kGrey);
  EXPECT_GT(c.count(kBlack, text_of_row1), 0);
  EXPECT_EQ(c.count(kWhite, text_of_row1), 0);

  grid_->focus();
  c = capture(grid(), Source::PrintClient);
  EXPECT_EQ(c.at(1, row_middle(1)), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(GridWindowTest, PaintOnTheScreenMatchesThePrintedClient) {
  fit();
  // Flushes the initial paint so later updates are only the partial repaints caused by each move.
  UpdateWindow(grid());
  for (int i = 0; i < 2; ++i) {  // the second move repaints rows 2 and 3 only
    send(WM_KEYDOWN, VK_DOWN);
    UpdateWindow(grid());
  }
  const Capture printed = capture(grid(), Source::PrintClient);
  // Equal pixels show that the partial repaints left no stale rows on the screen.
  EXPECT_EQ(capture(grid(), Source::Screen).pixels, printed.pixels);
  EXPECT_EQ(printed.at(1, row_middle(2)), kGreen);
  EXPECT_EQ(printed.at(1, row_middle(3)), GetSysColor(COLOR_HIGHLIGHT));
}

// A grid of many rows, whose paint takes several bands.
class TallGridWindowTest : public GridWindowTest {
 protected:
  TallGridWindowTest() {
    entries_.clear();
    // Rows 1 to 39, with every third one (3, 6, …) marked, plus the last row: 40 entries.
    for (int i = 1; i < 40; ++i) entries_.push_back((i % 3 ? "row " : "#row ") + std::to_string(i));
    entries_.push_back("Close All");
  }
};

TEST_F(TallGridWindowTest, PaintsOnTheScreenWhatItPrintsAcrossPaintBands) {
  // A 760-pixel parent makes the grid taller than two paint bands, as the next assertion requires,
  // so the screen paint spans at least three bands.
  SetWindowPos(parent_, nullptr, 100, 0, kParentSize, 760, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(grid(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_GT(grid_->data_height(), 2 * kPaintBandHeight);

  EXPECT_EQ(capture(grid(), Source::Screen).pixels, capture(grid(), Source::PrintClient).pixels);
}

TEST_F(GridWindowTest, EnterRunsTheRowActionOnEveryKeyDownAndEscapeAsksToEnd) {
  send(WM_KEYDOWN, VK_RETURN, 1);
  // Bit 30 of lParam says the key was already down, so this is a repeat; the action still runs.
  send(WM_KEYDOWN, VK_RETURN, 0x40000001);  // an auto-repeat
  EXPECT_EQ(action_rows_, (std::vector<int>{1, 1}));
  send(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(escapes_, 1);
  EXPECT_EQ(action_rows_.size(), 2u);
  // DLGC_WANTALLKEYS keeps a dialog manager from taking Enter and Escape away from the grid.
  EXPECT_EQ(send(WM_GETDLGCODE), DLGC_WANTALLKEYS);
}

TEST_F(GridWindowTest, KeysThatMoveOrDoNothingRunNoCallback) {
  send(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(grid_->selected_row(), 2);
  send(WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(grid_->selected_row(), 3);
  send(WM_KEYDOWN, 'A', 1);
  send(WM_CHAR, 'a', 1);
  send(WM_KEYDOWN, VK_F1, 1);
  // Bit 29 of lParam is the context code, set when Alt is held.
  send(WM_SYSKEYDOWN, VK_RETURN, 0x20000001);  // Alt+Enter
  EXPECT_EQ(grid_->selected_row(), 3);
  EXPECT_TRUE(action_rows_.empty());
  EXPECT_EQ(escapes_, 0);
}

TEST_F(GridWindowTest, PressesSelectThenActExceptOnADivider) {
  fit();
  const int rh = grid_->row_height();
  // A press at y = rh, on the boundary between rows 1 and 2, neither moves the selection nor runs
  // the action.
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(50, rh));  // the boundary under row 1
  EXPECT_EQ(grid_->selected_row(), 1);
  EXPECT_TRUE(action_rows_.empty());

  send(WM_LBUTTONDOWN, MK_LBUTTON, at(50, row_middle(2)));
  EXPECT_EQ(action_rows_, (std::vector<int>{2})) << "the selection moves before the action";
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, at(50, row_middle(2)));
  EXPECT_EQ(action_rows_, (std::vector<int>{2, 2}));
  // A double click on a row other than the selected one neither selects nor acts.
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, at(50, row_middle(3)));
  EXPECT_EQ(action_rows_.size(), 2u) << "double click on another row";
  EXPECT_EQ(grid_->selected_row(), 2);

  // The right button selects without acting.
  send(WM_RBUTTONDOWN, MK_RBUTTON, at(50, row_middle(3)));
  EXPECT_EQ(grid_->selected_row(), 3);
  EXPECT_EQ(action_rows_.size(), 2u);
}

TEST_F(GridWindowTest, WheelMovesTheSelectionUnderThePointer) {
  fit();
  POINT p{50, row_middle(1)};
  // WM_MOUSEWHEEL carries screen coordinates, so the point is converted first.
  ClientToScreen(grid(), &p);
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(p.x, p.y));
  EXPECT_EQ(grid_->selected_row(), 2);
  // A wheel turn with Ctrl held leaves the selection where it is.
  send(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), MAKELPARAM(p.x, p.y));
  EXPECT_EQ(grid_->selected_row(), 2);
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(p.x, p.y));
  EXPECT_EQ(grid_->selected_row(), 1);
  EXPECT_TRUE(action_rows_.empty());
}

}  // namespace
}  // namespace loxar::win
