// The yardstick for the launcher's start-up: an empty modal dialog with the
// launcher dialog's template, caption and size, centred, that ends the same
// way (Escape or a close message). Whatever the launcher takes beyond this is
// its own work: the directory listing, the font, the grid and the fit.
#include <windows.h>

#include <vector>

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr char kCaption[] = "QV - Manager";
constexpr int kClientWidth = 570;
constexpr int kClientHeight = 400;

std::vector<WORD> dialog_template() {
  const LONG base_units = GetDialogBaseUnits();
  std::vector<WORD> t;
  t.push_back(LOWORD(kStyle));
  t.push_back(HIWORD(kStyle));
  t.insert(t.end(), {0, 0});  // extended style
  t.push_back(0);             // no items
  t.insert(t.end(), {0, 0});  // x, y
  t.push_back(static_cast<WORD>(4 * kClientWidth / LOWORD(base_units) + 1));
  t.push_back(static_cast<WORD>(8 * kClientHeight / HIWORD(base_units) + 1));
  t.insert(t.end(), {0, 0});  // no menu, the system's dialog class
  for (const char* c = kCaption; *c; ++c) t.push_back(static_cast<WORD>(*c));
  t.push_back(0);
  return t;
}

void centre_on_screen(HWND window) {
  RECT screen, own;
  GetWindowRect(GetDesktopWindow(), &screen);
  GetWindowRect(window, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  (void)MoveWindow(window, screen.left + (screen.right - screen.left) / 2 - width / 2,
                   screen.top + (screen.bottom - screen.top) / 2 - height / 2, width, height, TRUE);
}

INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      centre_on_screen(window);
      return TRUE;
    case WM_CLOSE:
      (void)EndDialog(window, IDCANCEL);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) != IDCANCEL) return FALSE;
      (void)EndDialog(window, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<WORD> t = dialog_template();
  (void)DialogBoxIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                procedure, 0);
  return 0;
}
