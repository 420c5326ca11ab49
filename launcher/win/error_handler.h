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
[[noreturn]] void report_fatal_error(const char* what);

}  // namespace loxar::win
