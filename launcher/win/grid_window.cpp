// The list grid's window: it lays itself out, paints from the paint plan and
// turns mouse and keyboard messages into the routing decisions of grid_input.
#include "grid_window.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <string>

#include "error_handler.h"
#include "grid_input.h"
#include "grid_paint.h"
#include "grid_painter.h"
#include "window_geometry.h"

namespace loxar::win {
namespace {

// Offset 0 in the window's extra bytes, the single LONG_PTR that register_grid_class reserves.
constexpr int kFontSlot = 0;            // window extra bytes: the font from WM_SETFONT
constexpr UINT kKeyF1Message = 0x004D;  // WM_KEYF1, which the SDK headers leave out
constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr char kProductNameValue[] = "ProductName";

// Null until attach() stores the object's address, and again from WM_NCDESTROY on.
GridWindow* bound_grid(HWND window) {
  return reinterpret_cast<GridWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The registry's product name, or an empty string when the value cannot be read, as when it is
// longer than the buffer; one byte is kept back from the size for the terminator.
std::string product_name() {
  char name[256] = {};
  DWORD size = sizeof(name) - 1;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, kCurrentVersionKey, kProductNameValue, RRF_RT_REG_SZ,
                   nullptr, name, &size) != ERROR_SUCCESS)
    return {};
  return name;
}

// GetKeyState's high bit, which makes the SHORT negative, means the key was down when the current
// message was posted.
Modifiers modifiers_held() {
  return {.shift = GetKeyState(VK_SHIFT) < 0, .ctrl = GetKeyState(VK_CONTROL) < 0};
}

// A callback may end the dialog and run nested message loops: it is called
// from a copy, and nothing of the grid is touched after it returns.
void run(std::function<void()> callback) {
  if (callback) callback();
}

}  // namespace

LRESULT CALLBACK grid_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (fatal_error_reported()) return DefWindowProcA(window, message, wparam, lparam);
  try {
    // The dialog sends the font before the grid is attached: the window keeps it.
    if (message == WM_SETFONT) SetWindowLongPtrA(window, kFontSlot, wparam);
    // Answered from the slot even after attach, which itself asks for the font this way.
    if (message == WM_GETFONT) return GetWindowLongPtrA(window, kFontSlot);
    // After attach, every other message goes to the object, WM_SETFONT included once it is stored.
    if (GridWindow* grid = bound_grid(window)) return grid->handle(message, wparam, lparam);
    // The class has no background brush, so erasing is skipped before attach too.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wparam, lparam);
  } catch (const std::exception& e) {
    // report_fatal_error never returns, so no value follows the handlers.
    report_fatal_error(e.what());
  } catch (...) {
    report_fatal_error("unknown C++ exception");
  }
}

void register_grid_class(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = grid_procedure;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;  // every pixel is painted, off-screen
  wc.lpszClassName = kGridClassName;
  (void)RegisterClassExA(&wc);
}

// entries_ is a reference: the list must outlive the grid.
GridWindow::GridWindow(const EntryList& entries, Callbacks callbacks)
    : entries_(entries), callbacks_(std::move(callbacks)) {}

void GridWindow::attach(HWND window) {
  window_ = window;
  // The address is bound first, so the WM_SIZE that layout()'s SetWindowPos sends already reaches
  // handle().
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  selection_colour_index_ = focused_selection_colour_index(product_name());
  // The model is filled before use_font(), whose layout() runs update_geometry() on it.
  model_.row_count = static_cast<int>(entries_.size());
  model_.selected_row = 1;
  model_.top_row = 1;
  // The font the dialog sent before attach, kept in the window slot; null means the system font is
  // used for measuring.
  use_font(reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0)));
}

// A client rectangle's top is 0, so its bottom is the height.
int GridWindow::data_height() const { return client_rect(window_).bottom; }

void GridWindow::focus() { SetFocus(window_); }

void GridWindow::use_font(HFONT font) {
  font_ = font;
  const HDC dc = GetDC(window_);
  const HGDIOBJ previous = SelectObject(dc, font_ ? font_ : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // A run of 'B's, measured_name_length(entries_) long, whose width the column width is built on.
  const std::string b_run(measured_name_length(entries_), 'B');
  SIZE extent{};
  GetTextExtentPoint32A(dc, b_run.data(), static_cast<int>(b_run.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(window_, dc);

  model_.row_height = row_height_for(metrics.tmHeight);
  b_run_width_ = extent.cx;
  // Laid out only after both measures, since the column width depends on b_run_width_.
  layout();
}

// The margins: 20 pixels to the parent's right edge always, and to its bottom
// edge until the height is released.
void GridWindow::layout() {
  const RECT parent = client_rect(GetParent(window_));
  const RECT own = placed_rect(window_);
  const int old_width = own.right - own.left;
  const int old_height = own.bottom - own.top;
  // For example, a parent client 400 wide and the grid's left at 20 give 400 - kGridMargin - 20,
  // never below 0.
  const int width = std::max<int>(0, parent.right - kGridMargin - own.left);
  const int height =
      bottom_margin_set_ ? std::max<int>(0, parent.bottom - kGridMargin - own.top) : old_height;
  // Resizing only on a change matters because on_paint() calls layout(): an unconditional resize
  // would invalidate again at every paint.
  if (width != old_width || height != old_height)
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Run even without a resize, as after a font change, because the column width also depends on
  // the measured run.
  update_geometry();
}

void GridWindow::update_geometry() {
  const RECT client = client_rect(window_);
  model_.width = client.right;
  model_.height = client.bottom;
  model_.column_width = column_width_for(b_run_width_, model_.width);
  keep_selection_visible(model_);
}

LRESULT GridWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      use_font(reinterpret_cast<HFONT>(wparam));
      // The low word of lparam is WM_SETFONT's redraw flag.
      if (LOWORD(lparam)) InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      on_paint();
      return 0;
    case WM_PRINTCLIENT:
      // Paints the whole client straight into the given context, with no off-screen bitmap.
      paint(reinterpret_cast<HDC>(wparam), {0, 0, model_.width, model_.height});
      return 0;
    case WM_SIZE:
      update_geometry();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus state enters the paint state, so the selection is drawn again.
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // The dialog manager passes every key, arrows, Tab, Enter and Escape included, to the grid
      // instead of handling them itself.
      return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return 0;
    case WM_LBUTTONDOWN:
      // Focus is taken before routing, so the press paints in the focused state.
      SetFocus(window_);
      apply(route_press(model_, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
      return 0;
    case WM_LBUTTONDBLCLK:
      apply(route_double_click(model_, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
      return 0;
    case WM_RBUTTONDOWN:
      apply(route_secondary_press(model_, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
      return 0;
    case WM_MOUSEWHEEL: {
      // The wheel message gives screen coordinates; the routing wants client coordinates.
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ScreenToClient(window_, &p);
      // The modifiers come from the message's own key flags, unlike WM_KEYDOWN, which asks
      // GetKeyState.
      const WORD keys = GET_KEYSTATE_WPARAM(wparam);
      apply(route_wheel(model_, p.x, p.y, GET_WHEEL_DELTA_WPARAM(wparam),
                        {.shift = (keys & MK_SHIFT) != 0, .ctrl = (keys & MK_CONTROL) != 0},
                        (keys & MK_MBUTTON) != 0));
      return 0;
    }
    case WM_KEYDOWN:
      apply(route_key(model_, static_cast<int>(wparam), modifiers_held()));
      return 0;
    case WM_CHAR:
    case kKeyF1Message:  // F1 asks for no help from the grid
      return 0;
    case WM_NCDESTROY: {
      const HWND window = window_;
      // Unbound before default processing so no later message reaches this object; the local copy
      // is needed because window_ is cleared first.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcA(window, message, wparam, lparam);
    }
    default:
      return DefWindowProcA(window_, message, wparam, lparam);
  }
}

void GridWindow::apply(const GridCommand& command) {
  // A select_row of 0 leaves the selection; the move comes before the callback, so a row action
  // that reads selected_row() sees the new row.
  if (command.select_row != 0) move_selection(command.select_row);
  // Ending the dialog wins over a row action given in the same command.
  if (command.end_dialog)
    run(callbacks_.escape);
  else if (command.run_row_action)
    run(callbacks_.row_action);
}

void GridWindow::move_selection(int row) {
  const int left = model_.selected_row;
  const int top = model_.top_row;
  select_row(model_, row);
  // A changed top row shifts every visible row, so the whole grid is repainted.
  if (model_.top_row != top) {
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  // Otherwise only the old and the new row bands; when they are the same row the band is
  // invalidated twice.
  for (int changed : {left, model_.selected_row}) {
    const Rect r = display_row_rect(model_, changed);
    const RECT band{r.left, r.top, r.right, r.bottom};
    InvalidateRect(window_, &band, FALSE);
  }
}

void GridWindow::on_paint() {
  // Run at each paint so the grid's width, and its height until it is released, follow the
  // dialog's size.
  layout();
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(window_, &ps);
  // Only what the device context lets through, on whichever monitor: a fitted
  // grid may be far taller than any screen.
  const RECT client = client_rect(window_);
  RECT drawable, area;
  // GetClipBox gives ERROR or NULLREGION when nothing can be drawn; the area drawn is the update
  // rectangle cut to the client and to the clip box.
  if (GetClipBox(dc, &drawable) > NULLREGION && IntersectRect(&area, &ps.rcPaint, &client) &&
      IntersectRect(&area, &area, &drawable))
    paint_off_screen(dc, {area.left, area.top, area.right, area.bottom});
  EndPaint(window_, &ps);
}

// Composes each band of the area in a bitmap and copies it in one step, so
// the background fill never shows.
void GridWindow::paint_off_screen(HDC dc, const Rect& area) {
  const int width = area.right - area.left;
  // One bitmap of at most kPaintBandHeight rows serves every band, so a very tall area does not
  // need a bitmap of its full height.
  const int height = std::min(area.bottom - area.top, kPaintBandHeight);
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  for (const Rect& band : paint_bands(area)) {
    // Moving the memory context's origin to the band's corner puts the band's client coordinates
    // at the bitmap's top-left.
    SetWindowOrgEx(memory, band.left, band.top, nullptr);
    paint(memory, band);
    BitBlt(dc, band.left, band.top, width, band.bottom - band.top, memory, band.left, band.top,
           SRCCOPY);
  }
  // The bitmap is selected out again before it and the context are deleted.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void GridWindow::paint(HDC dc, const Rect& area) {
  // The focus and the system colour are read at each paint, so a change of either shows at the
  // next one.
  const PaintState state{.focused = GetFocus() == window_,
                         .focused_selection_background = GetSysColor(selection_colour_index_)};
  draw_paint_plan(dc, plan_paint(model_, entries_, state, area), entries_, font_);
}

}  // namespace loxar::win
