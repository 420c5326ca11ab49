// A program that fails on purpose, for the error handler's tests:
//   crash_probe null    writes through a null pointer
//   crash_probe throw   lets a C++ exception escape main
//   crash_probe caught  hands a caught C++ exception to the handler, as the
//                       start-up and the window procedures do
//   crash_probe long    the same with a message longer than any report
//   crash_probe dialog  fails in the initialisation of the launcher's own
//                       dialog; each run of its close-validation creates the
//                       file "validation-ran"
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "dialog.h"
#include "dialog_font.h"
#include "end_operation.h"
#include "error_handler.h"
#include "grid_window.h"
#include "win_platform.h"

namespace {

void fail_in_the_dialog() {
  using namespace loxar;
  using namespace loxar::win;
  WinPlatform platform;
  const EntryList entries{"probe", "Close All"};
  EndOperation end(platform, [] {
    if (FILE* mark = std::fopen("validation-ran", "a")) std::fclose(mark);
    return true;
  });
  LauncherDialog dialog(create_dialog_font(), platform, end);
  register_grid_class(GetModuleHandleA(nullptr));
  GridWindow grid(entries, {.row_action = {}, .escape = [&] { (void)end.run(); }});
  dialog.add_grid(grid);
  dialog.activate([] { throw std::runtime_error("probe dialog failed"); });
}

}  // namespace

int main(int argc, char** argv) {
  loxar::win::install_error_handler();
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "null") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else if (std::strcmp(mode, "throw") == 0) {
    throw std::runtime_error("probe exception escaped");
  } else if (std::strcmp(mode, "caught") == 0) {
    try {
      throw std::runtime_error("probe exception caught");
    } catch (const std::exception& e) {
      loxar::win::report_fatal_error(e.what());
    }
  } else if (std::strcmp(mode, "long") == 0) {
    try {
      throw std::runtime_error("probe long message " + std::string(8192, 'x'));
    } catch (const std::exception& e) {
      loxar::win::report_fatal_error(e.what());
    }
  } else if (std::strcmp(mode, "dialog") == 0) {
    fail_in_the_dialog();
  }
  return 2;  // no such mode
}
