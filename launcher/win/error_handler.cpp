// The error handler. It runs in a process that may be damaged, so it builds
// its report in fixed buffers and writes it with plain kernel calls. The
// buffers are static, since after a stack overflow only a few KB of stack are
// left; only the first fatal error is reported, so each is used once.
#include "error_handler.h"

#include <windows.h>

#include <cstdint>
#include <exception>

namespace loxar::win {
namespace {

// The closing sentences of every report: where it went, and what comes next.
constexpr char kLogWritten[] = "\r\nThe error has been written to ";
constexpr char kLogNotWritten[] = "\r\nThe error could not be written to ";
constexpr char kEnding[] = ".\r\nThe program will end now.";
constexpr std::size_t kClosingLength =  // the longer of the two closings
    sizeof(kLogNotWritten) - 1 + sizeof(kErrorLogName) - 1 + sizeof(kEnding) - 1;
static_assert(sizeof(kLogNotWritten) >= sizeof(kLogWritten));

// A report of bounded length. Its body is cut short where only the room for
// the closing is left, so that a long message cannot crowd the closing out.
class Report {
 public:
  Report& text(const char* s) { return append(s, kCapacity - 1 - kClosingLength); }
  Report& closing(const char* s) { return append(s, kCapacity - 1); }

  Report& hex(std::uint64_t value, int digits) {
    char digits_text[19] = "0x";
    for (int i = 0; i < digits; ++i)
      digits_text[2 + i] = "0123456789ABCDEF"[(value >> (4 * (digits - 1 - i))) & 0xF];
    digits_text[2 + digits] = '\0';
    return text(digits_text);
  }

  Report& address(const void* p) {
    return hex(reinterpret_cast<std::uintptr_t>(p), 2 * sizeof(void*));
  }

  Report& decimal(unsigned value, int min_digits) {
    char digits_text[11];
    int n = 0;
    do {
      digits_text[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 || n < min_digits);
    char in_order[11];
    for (int i = 0; i < n; ++i) in_order[i] = digits_text[n - 1 - i];
    in_order[n] = '\0';
    return text(in_order);
  }

  const char* c_str() const { return buffer_; }
  DWORD length() const { return static_cast<DWORD>(length_); }

  static constexpr int kCapacity = 2048;

 private:
  Report& append(const char* s, std::size_t end) {
    while (s && *s && length_ < end) buffer_[length_++] = *s++;
    buffer_[length_] = '\0';
    return *this;
  }

  char buffer_[kCapacity] = {};
  std::size_t length_ = 0;
};

// Set on the first fatal error; a second one (from the report's own message
// box, or from a damaged process failing again) ends the process at once.
volatile LONG reporting = 0;

void add_heading(Report& report) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  report.text("QV - Manager: unexpected error at ");
  report.decimal(t.wYear, 4).text("-").decimal(t.wMonth, 2).text("-").decimal(t.wDay, 2);
  report.text(" ").decimal(t.wHour, 2).text(":").decimal(t.wMinute, 2).text(":");
  report.decimal(t.wSecond, 2).text("\r\n");
}

// "<module path> + <offset>" of a code address, and the end of the line. The
// report is UTF-8, so that a folder of any name shows as it is.
void add_module_of(Report& report, const void* address) {
  HMODULE module = nullptr;
  static wchar_t path[MAX_PATH];
  static char utf8_path[3 * MAX_PATH];  // a UTF-16 unit takes at most 3 bytes
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module) ||
      GetModuleFileNameW(module, path, MAX_PATH) == 0 ||
      WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8_path, sizeof(utf8_path), nullptr, nullptr) ==
          0) {
    report.text("an unknown module\r\n");
    return;
  }
  const auto offset =
      reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
  report.text(utf8_path).text(" + ").hex(offset, 8).text("\r\n");
}

void add_exception_record(Report& report, const EXCEPTION_RECORD& record) {
  report.text("Exception code ")
      .hex(record.ExceptionCode, 8)
      .text(" at address ")
      .address(record.ExceptionAddress)
      .text("\r\nIn ");
  add_module_of(report, record.ExceptionAddress);
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    const ULONG_PTR kind = record.ExceptionInformation[0];
    report.text(kind == 0   ? "Reading"
                : kind == 1 ? "Writing"
                            : "Executing")
        .text(" address ")
        .address(reinterpret_cast<const void*>(record.ExceptionInformation[1]))
        .text("\r\n");
  }
}

// True when the whole report is on disk.
bool write_log(const Report& report) {
  const HANDLE file = CreateFileA(kErrorLogName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, report.c_str(), report.length(), &written, nullptr) &&
                     written == report.length();
  CloseHandle(file);
  return whole;
}

// UTF-8 text as the box shows it, in a buffer at least as long as the text.
template <int kSize>
const wchar_t* box_text(const char* utf8, wchar_t (&text)[kSize]) {
  if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text, kSize) == 0) text[0] = L'\0';
  return text;
}

[[noreturn]] void log_show_and_end(Report& report) {
  report.closing(write_log(report) ? kLogWritten : kLogNotWritten);
  report.closing(kErrorLogName).closing(kEnding);
  static wchar_t text[Report::kCapacity];
  static wchar_t title[sizeof(kErrorTitle)];
  (void)MessageBoxW(nullptr, box_text(report.c_str(), text), box_text(kErrorTitle, title),
                    MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  ExitProcess(kFatalExitCode);
}

bool first_fatal_error() { return InterlockedExchange(&reporting, 1) == 0; }

// The code with which the 64-bit C++ run-time raises a C++ exception.
constexpr DWORD kCppThrowCode = 0x20474343;

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  // A C++ exception that nothing caught comes here first; it goes on to
  // std::terminate, where its message can still be read.
  if (record.ExceptionCode == kCppThrowCode && !(record.ExceptionFlags & EXCEPTION_NONCONTINUABLE))
    return EXCEPTION_CONTINUE_EXECUTION;
  if (!first_fatal_error()) ExitProcess(kFatalExitCode);
  static Report report;
  add_heading(report);
  add_exception_record(report, record);
  log_show_and_end(report);
}

[[noreturn]] void on_terminate() {
  const char* what = "terminate called without an active exception";
  // Rethrowing is the only way to reach the exception that escaped.
  if (const std::exception_ptr escaped = std::current_exception()) {
    try {
      std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
      report_fatal_error(e.what());
    } catch (...) {
      what = "unknown C++ exception";
    }
  }
  report_fatal_error(what);
}

}  // namespace

void install_error_handler() {
  SetUnhandledExceptionFilter(on_unhandled_exception);
  std::set_terminate(on_terminate);
}

bool fatal_error_reported() { return reporting != 0; }

void report_fatal_error(const char* what) {
  if (!first_fatal_error()) ExitProcess(kFatalExitCode);
  static Report report;
  add_heading(report);
  report.text("C++ exception: ").text(what).text("\r\nReported from ");
  add_module_of(report, __builtin_return_address(0));
  log_show_and_end(report);
}

}  // namespace loxar::win

// The run-time's own default terminate handler prints demangled type names and
// so links in the whole name demangler, a sixth of the program; since ours is
// always installed, it stands in for that one too.
namespace __gnu_cxx {
void __verbose_terminate_handler() { loxar::win::on_terminate(); }
}  // namespace __gnu_cxx
