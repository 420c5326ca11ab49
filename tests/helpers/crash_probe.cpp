// A program that fails on purpose, for the error handler's tests:
//   crash_probe null    writes through a null pointer
//   crash_probe throw   lets a C++ exception escape main
//   crash_probe caught  hands a caught C++ exception to the handler, as the
//                       start-up and the window procedures do
#include <cstring>
#include <stdexcept>

#include "error_handler.h"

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
  }
  return 2;  // no such mode
}
