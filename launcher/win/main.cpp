// Start-up: the error handler, then the launcher, once.
#include <windows.h>

#include <exception>

#include "close_all.h"
#include "dialog.h"
#include "dialog_font.h"
#include "end_operation.h"
#include "entry_list.h"
#include "error_handler.h"
#include "fit_dialog.h"
#include "grid_window.h"
#include "row_action.h"
#include "win_platform.h"

namespace loxar::win {

void MAIN() {
  WinPlatform platform;
  const EntryList entries = read_entry_list(platform);
  const HFONT font = create_dialog_font();

  // The lambda captures platform and entries by reference; both are locals of MAIN and outlive
  // end.
  EndOperation end(platform, [&] { return CLOSEALL(platform, entries); });
  LauncherDialog dialog(font, platform, end);

  register_grid_class(GetModuleHandleA(nullptr));
  // The callbacks refer to grid itself and read the selected row only when called, after
  // construction.
  GridWindow grid(entries,
                  {.row_action = [&] { row_action(grid.selected_row(), entries, platform, end); },
                   .escape = [&] { (void)end.run(); }});
  dialog.add_grid(grid);

  // Fitting and focusing are passed as a callback for activate() to run.
  dialog.activate([&] {
    BRWFITHEIGHT(grid);
    grid.focus();
  });
}

}  // namespace loxar::win

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Installed before anything else, so a fault anywhere in MAIN is reported.
  loxar::win::install_error_handler();
  try {
    loxar::win::MAIN();
  } catch (const std::exception& e) {
    loxar::win::report_fatal_error(e.what());
  } catch (...) {
    loxar::win::report_fatal_error("unknown C++ exception");
  }
  // Reached only when MAIN returns normally; report_fatal_error never returns.
  return 0;
}
