// The error handler, seen from outside: a program that fails writes error.log
// (replacing an earlier one), then shows its error box, and ends with exit
// code 1 once the box is answered.
#include "error_handler.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace loxar::win {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kBoxTimeoutMs = 20'000;
constexpr DWORD kExitTimeoutMs = 10'000;

// The probe sits in the helpers' folder beside this program's folder.
fs::path probe_path() {
  char own[MAX_PATH];
  GetModuleFileNameA(nullptr, own, MAX_PATH);
  return fs::path(own).parent_path().parent_path() / "helpers" / "crash_probe.exe";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A process this test started; ended by its handle if it is still running.
struct Probe {
  PROCESS_INFORMATION info{};
  ~Probe() {
    if (!info.hProcess) return;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
};

HWND wait_for_error_box(DWORD process_id) {
  const ULONGLONG deadline = GetTickCount64() + kBoxTimeoutMs;
  do {
    for (HWND w = FindWindowA(nullptr, kErrorTitle); w;
         w = FindWindowExA(nullptr, w, nullptr, kErrorTitle)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(w, &owner);
      // Visible once it has its text.
      if (owner == process_id && IsWindowVisible(w)) return w;
    }
    Sleep(50);
  } while (GetTickCount64() < deadline);
  return nullptr;
}

BOOL CALLBACK add_text(HWND child, LPARAM texts) {
  char text[4096];
  GetWindowTextA(child, text, sizeof(text));
  *reinterpret_cast<std::string*>(texts) += std::string(text) + "\n";
  return TRUE;
}

std::string texts_inside(HWND window) {
  std::string texts;
  EnumChildWindows(window, add_text, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

struct Failure {
  const char* mode;
  std::vector<std::string> in_report;
};

class ErrorHandler : public ::testing::TestWithParam<Failure> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("loxar-error-" + std::to_string(GetCurrentProcessId()) + "-" + GetParam().mode);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "error.log") << "an earlier report\n";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

TEST_P(ErrorHandler, WritesTheReportThenShowsItThenEndsWithExitCode1) {
  const Failure& failure = GetParam();
  const fs::path probe = probe_path();
  ASSERT_TRUE(fs::exists(probe)) << probe;

  std::string command = "crash_probe.exe " + std::string(failure.mode);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  Probe process;
  ASSERT_TRUE(CreateProcessA(probe.string().c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                             nullptr, folder_.string().c_str(), &startup, &process.info));

  const HWND box = wait_for_error_box(process.info.dwProcessId);
  ASSERT_NE(box, nullptr) << "no error box";

  // The report is on disk before the box asks anything.
  const std::string report = read_file(folder_ / "error.log");
  EXPECT_EQ(report.find("an earlier report"), std::string::npos) << report;
  EXPECT_NE(report.find("unexpected error at 20"), std::string::npos) << report;
  for (const std::string& part : failure.in_report)
    EXPECT_NE(report.find(part), std::string::npos) << "missing: " << part << "\n" << report;

  const std::string shown = texts_inside(box);
  EXPECT_NE(shown.find(report.substr(0, report.find('\r'))), std::string::npos) << shown;
  EXPECT_NE(shown.find("The program will end"), std::string::npos) << shown;

  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(WaitForSingleObject(process.info.hProcess, kExitTimeoutMs), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.info.hProcess, &exit_code);
  EXPECT_EQ(exit_code, kFatalExitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorHandler,
    ::testing::Values(Failure{"null",
                              {"Exception code 0xC0000005 at address 0x", "crash_probe.exe + 0x",
                               "Writing address 0x0000000000000000"}},
                      Failure{"throw", {"C++ exception: probe exception escaped"}},
                      Failure{"caught",
                              {"C++ exception: probe exception caught", "Reported from ",
                               "crash_probe.exe + 0x"}}),
    [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace loxar::win
