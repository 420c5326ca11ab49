// The launcher dialog: its in-memory template, its initialisation and the
// messages that end it.
#include "dialog.h"

#include <exception>
#include <utility>
#include <vector>

#include "error_handler.h"
#include "fit_dialog.h"

namespace loxar::win {
namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kGridStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// The client size asked for, and the grid's place, in pixels at the standard
// dialog base units of 8 x 16; the template holds dialog units.
constexpr int kClientWidth = 570;
constexpr int kClientHeight = 400;
constexpr int kGridOffset = 10;

// A dialog template, built word by word; its items start on DWORD boundaries.
class DialogTemplate {
 public:
  void dword(DWORD value) {
    word(LOWORD(value));
    word(HIWORD(value));
  }
  void word(WORD value) { words_.push_back(value); }
  void text(const char* ascii) {
    do word(static_cast<WORD>(*ascii));
    while (*ascii++);
  }
  void align() {
    if (words_.size() % 2 != 0) word(0);
  }
  const WORD* data() const { return words_.data(); }

 private:
  std::vector<WORD> words_;
};

DialogTemplate launcher_template() {
  const LONG base_units = GetDialogBaseUnits();
  const int bx = LOWORD(base_units);
  const int by = HIWORD(base_units);
  const int cx = 4 * kClientWidth / bx + 1;
  const int cy = 8 * kClientHeight / by + 1;
  const int grid_x = 2 * kGridOffset * 4 / bx;
  const int grid_y = 2 * kGridOffset * 8 / by;

  DialogTemplate t;
  t.dword(kDialogStyle);
  t.dword(0);  // extended style
  t.word(1);   // items
  t.word(0);   // x
  t.word(0);   // y
  t.word(static_cast<WORD>(cx));
  t.word(static_cast<WORD>(cy));
  t.word(0);  // no menu
  t.word(0);  // the system's dialog class
  t.text(kDialogCaption);

  t.align();
  t.dword(kGridStyle);
  t.dword(0);  // extended style
  t.word(static_cast<WORD>(grid_x));
  t.word(static_cast<WORD>(grid_y));
  t.word(static_cast<WORD>(cx - 2 * grid_x));
  t.word(static_cast<WORD>(cy - 2 * grid_y));
  t.word(kGridControlId);
  t.text(kGridClassName);
  t.word(0);  // no title
  t.word(0);  // no creation data
  return t;
}

}  // namespace

LauncherDialog::LauncherDialog(HFONT font, WinPlatform& platform, EndOperation& end)
    : font_(font),
      platform_(platform),
      end_(end),
      face_brush_(GetSysColorBrush(COLOR_BTNFACE)),
      text_colour_(GetSysColor(COLOR_BTNTEXT)) {}

void LauncherDialog::activate(std::function<void()> initialise) {
  initialise_ = std::move(initialise);
  const DialogTemplate t = launcher_template();
  (void)DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr, procedure,
                                reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK LauncherDialog::procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  if (fatal_error_reported()) return FALSE;
  try {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrA(window, DWLP_USER, lparam);
      reinterpret_cast<LauncherDialog*>(lparam)->window_ = window;
    }
    auto* dialog = reinterpret_cast<LauncherDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    return dialog ? dialog->handle(message, wparam, lparam) : FALSE;
  } catch (const std::exception& e) {
    report_fatal_error(e.what());
  } catch (...) {
    report_fatal_error("unknown C++ exception");
  }
}

INT_PTR LauncherDialog::handle(UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return initialise_window();
    case WM_CTLCOLORDLG:
      SetTextColor(reinterpret_cast<HDC>(wparam), text_colour_);
      return reinterpret_cast<INT_PTR>(face_brush_);
    case WM_HELP:
      show_help();
      return TRUE;
    case WM_CLOSE:
      end();
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) != IDCANCEL) return FALSE;
      end();
      return TRUE;
    case WM_QUERYENDSESSION:
      end();
      SetWindowLongPtrA(window_, DWLP_MSGRESULT, TRUE);  // the log-off may go ahead
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR LauncherDialog::initialise_window() {
  platform_.set_launcher_window(window_);
  apply_font();
  grid_->attach(GetDlgItem(window_, kGridControlId));
  centre_on_screen(window_);
  SetWindowTextA(window_, kDialogCaption);
  initialise_();
  add_help_button();
  return FALSE;  // the initialisation has placed the focus itself
}

void LauncherDialog::end() {
  // Ending the dialog wakes its modal loop with a posted message, which the
  // end operation's own dispatch then takes. A close sent from another thread
  // or program is handled inside the loop's wait and returns into it, so the
  // loop needs waking again or it would sleep until the next input.
  if (end_.run()) (void)PostMessageA(window_, WM_NULL, 0, 0);
}

// F1 in the message box asks its owner, this dialog, for help again: one box
// at a time, or closing an inner one would enable the dialog under the outer.
void LauncherDialog::show_help() {
  if (help_shown_) return;
  help_shown_ = true;
  (void)MessageBoxA(window_, kHelpText, kHelpTitle, MB_OK | MB_ICONSTOP);
  help_shown_ = false;
}

void LauncherDialog::apply_font() {
  const auto font = reinterpret_cast<WPARAM>(font_);
  SendMessageA(window_, WM_SETFONT, font, TRUE);
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageA(child, WM_SETFONT, font, TRUE);
}

void LauncherDialog::add_help_button() {
  const LONG_PTR extended = GetWindowLongPtrA(window_, GWL_EXSTYLE);
  SetWindowLongPtrA(window_, GWL_EXSTYLE, extended | WS_EX_CONTEXTHELP);
  // The caption shows the new button only once its frame is recomputed.
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace loxar::win
