// The last resort for an unexpected run-time error: a report in "error.log",
// an error dialog, and the end of the process with exit code 1.
#pragma once

namespace loxar::win {

inline constexpr char kErrorLogName[] = "error.log";
inline constexpr char kErrorTitle[] = "QV - Manager - Error";
inline constexpr unsigned kFatalExitCode = 1;

// Catches what nothing else catches: structured exceptions (an access
// violation, say) and std::terminate (a C++ exception that escaped).
void install_error_handler();

// For a C++ exception caught at the edge of MAIN or of a window procedure.
// A second fatal error while the first is reported ends the process at once.
[[noreturn]] void report_fatal_error(const char* what);

// True from the first fatal error on. The window procedures then do nothing
// more: the error box's modal loop still dispatches to them, and a close
// command or a log-off query must not run the launcher's code there.
bool fatal_error_reported();

}  // namespace loxar::win
