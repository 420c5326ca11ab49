// The error handler, seen from outside: a program that fails writes error.log
// (replacing an earlier one), then shows its error box, and ends with exit
// code 1 once the box is answered. While the box is up, the program's own
// windows answer nothing; the box says so when the report could not be written.
#include "error_handler.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog.h"
#include "grid_window.h"
#include "utf16.h"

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

bool start_probe(const std::string& mode, const fs::path& folder, Probe& process,
                 const fs::path& probe = probe_path()) {
  std::wstring command = L"crash_probe.exe " + to_utf16(mode);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  return CreateProcessW(probe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process.info);
}

// A top-level window of the process with this title, shown or not.
HWND window_of(DWORD process_id, const char* title, bool shown) {
  for (HWND w = FindWindowA(nullptr, title); w; w = FindWindowExA(nullptr, w, nullptr, title)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == process_id && (!shown || IsWindowVisible(w))) return w;
  }
  return nullptr;
}

HWND wait_for_error_box(DWORD process_id) {
  const ULONGLONG deadline = GetTickCount64() + kBoxTimeoutMs;
  do {
    // Visible once it has its text.
    if (const HWND box = window_of(process_id, kErrorTitle, true)) return box;
    Sleep(50);
  } while (GetTickCount64() < deadline);
  return nullptr;
}

// Answers the error box; the probe's exit code once it has ended.
DWORD answer_and_wait_for_exit(HWND box, const Probe& process) {
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(WaitForSingleObject(process.info.hProcess, kExitTimeoutMs), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.info.hProcess, &exit_code);
  return exit_code;
}

BOOL CALLBACK add_text(HWND child, LPARAM texts) {
  wchar_t text[4096];
  GetWindowTextW(child, text, 4096);
  *reinterpret_cast<std::string*>(texts) += to_utf8(text) + "\n";
  return TRUE;
}

std::string texts_inside(HWND window) {
  std::string texts;
  EnumChildWindows(window, add_text, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// Address 0 as the report writes addresses: every hex digit of a pointer.
std::string null_address() { return "0x" + std::string(2 * sizeof(void*), '0'); }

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

  Probe process;
  ASSERT_TRUE(start_probe(failure.mode, folder_, process));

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

  EXPECT_EQ(answer_and_wait_for_exit(box, process), kFatalExitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorHandler,
    ::testing::Values(Failure{"null",
                              {"Exception code 0xC0000005 at address 0x", "crash_probe.exe + 0x",
                               "Writing address " + null_address()}},
                      Failure{"throw", {"C++ exception: probe exception escaped"}},
                      Failure{"caught",
                              {"C++ exception: probe exception caught", "Reported from ",
                               "crash_probe.exe + 0x"}}),
    [](const auto& info) { return std::string(info.param.mode); });

// A probe run in a working folder of its own.
class ErrorPath : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("loxar-error-path-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

TEST_F(ErrorPath, WhileTheReportIsShownTheDialogAnswersNothing) {
  Probe process;
  ASSERT_TRUE(start_probe("dialog", folder_, process));
  const HWND box = wait_for_error_box(process.info.dwProcessId);
  ASSERT_NE(box, nullptr) << "no error box";
  const HWND dialog = window_of(process.info.dwProcessId, kDialogCaption, false);
  ASSERT_NE(dialog, nullptr);

  // Sent, so that each has been handled when the call returns: a close from
  // another program, a log-off query, and Escape on the grid.
  const struct {
    HWND window;
    UINT message;
    WPARAM wparam;
  } requests[] = {{dialog, WM_CLOSE, 0},
                  {dialog, WM_QUERYENDSESSION, 0},
                  {GetDlgItem(dialog, kGridControlId), WM_KEYDOWN, VK_ESCAPE}};
  for (const auto& request : requests) {
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutA(request.window, request.message, request.wparam, 0, SMTO_NORMAL,
                                    kBoxTimeoutMs, &result))
        << request.message;
  }

  EXPECT_FALSE(fs::exists(folder_ / "validation-ran")) << "the close-validation ran";
  EXPECT_TRUE(IsWindowVisible(box)) << "the report was taken off the screen";
  EXPECT_EQ(WaitForSingleObject(process.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(answer_and_wait_for_exit(box, process), kFatalExitCode);
  EXPECT_NE(read_file(folder_ / "error.log").find("C++ exception: probe dialog failed"),
            std::string::npos);
}

TEST_F(ErrorPath, BoxSaysSoWhenTheReportCouldNotBeWritten) {
  fs::create_directories(folder_ / kErrorLogName);  // a folder where the file would go
  Probe process;
  ASSERT_TRUE(start_probe("caught", folder_, process));
  const HWND box = wait_for_error_box(process.info.dwProcessId);
  ASSERT_NE(box, nullptr) << "no error box";

  const std::string shown = texts_inside(box);
  EXPECT_NE(shown.find("C++ exception: probe exception caught"), std::string::npos) << shown;
  EXPECT_NE(shown.find("could not be written to error.log"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("has been written"), std::string::npos) << shown;
  EXPECT_EQ(answer_and_wait_for_exit(box, process), kFatalExitCode);
}

// A message longer than the report is cut; the sentences after it are not.
TEST_F(ErrorPath, ALongMessageIsCutButTheBoxStillSaysWhereTheReportWentAndWhatComesNext) {
  const struct {
    const char* folder;
    bool log_writable;
    const char* closing;
  } cases[] = {
      {"writable", true, "The error has been written to error.log.\r\nThe program will end now."},
      {"unwritable", false,
       "The error could not be written to error.log.\r\nThe program will end now."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = folder_ / c.folder;
    fs::create_directories(c.log_writable ? folder : folder / kErrorLogName);
    Probe process;
    ASSERT_TRUE(start_probe("long", folder, process));
    const HWND box = wait_for_error_box(process.info.dwProcessId);
    ASSERT_NE(box, nullptr) << "no error box";

    const std::string cut_message = "C++ exception: probe long message xxxxxxxx";
    const std::string shown = texts_inside(box);
    EXPECT_NE(shown.find(cut_message), std::string::npos) << shown;
    // Right after the cut message, and last in the box's text.
    EXPECT_NE(shown.find("x\r\n" + std::string(c.closing) + "\n"), std::string::npos) << shown;
    if (c.log_writable) {
      EXPECT_NE(read_file(folder / kErrorLogName).find(cut_message), std::string::npos);
    }
    EXPECT_EQ(answer_and_wait_for_exit(box, process), kFatalExitCode);
  }
}

TEST_F(ErrorPath, NamesAFolderOfAnyScriptAsItIs) {
  const fs::path program_folder = folder_ / to_utf16("Ωmega ソフト");
  fs::create_directories(program_folder);
  fs::copy_file(probe_path(), program_folder / "crash_probe.exe");
  Probe process;
  ASSERT_TRUE(start_probe("caught", folder_, process, program_folder / "crash_probe.exe"));
  const HWND box = wait_for_error_box(process.info.dwProcessId);
  ASSERT_NE(box, nullptr) << "no error box";

  const std::string in_report = "Ωmega ソフト\\crash_probe.exe + 0x";
  EXPECT_NE(read_file(folder_ / "error.log").find(in_report), std::string::npos);
  const std::string shown = texts_inside(box);
  EXPECT_NE(shown.find(in_report), std::string::npos) << shown;
  EXPECT_EQ(answer_and_wait_for_exit(box, process), kFatalExitCode);
}

}  // namespace
}  // namespace loxar::win
