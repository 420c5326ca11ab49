// What the Windows-side probes share: the clock, medians, the command line,
// and starting the launcher in a folder until its dialog shows.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "utf16.h"

namespace bench {

inline constexpr wchar_t kDialogTitle[] = L"QV - Manager";
inline constexpr DWORD kShowTimeout = 60'000;
inline constexpr DWORD kExitTimeout = 120'000;

inline std::int64_t microseconds_now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  const std::int64_t ticks = counter.QuadPart, rate = frequency.QuadPart;
  return ticks / rate * 1'000'000 + ticks % rate * 1'000'000 / rate;
}

inline std::int64_t median(std::vector<std::int64_t> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline std::vector<std::wstring> arguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(argv + 1, argv + count);
  LocalFree(argv);
  return args;
}

struct DialogSearch {
  DWORD pid;
  HWND found;
};

inline BOOL CALLBACK match_dialog(HWND window, LPARAM lparam) {
  auto& search = *reinterpret_cast<DialogSearch*>(lparam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.pid || !IsWindowVisible(window)) return TRUE;
  wchar_t title[64] = {};
  // Read without a message, so a busy launcher cannot stall the probe.
  InternalGetWindowText(window, title, static_cast<int>(std::size(title)));
  if (std::wstring(title) != kDialogTitle) return TRUE;
  search.found = window;
  return FALSE;
}

// The visible top-level window titled like the launcher dialog that belongs
// to process `pid`, or null.
inline HWND shown_dialog_of(DWORD pid) {
  DialogSearch search{pid, nullptr};
  EnumWindows(match_dialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct Launched {
  PROCESS_INFORMATION process{};
  HWND dialog = nullptr;
  std::int64_t started_us = 0;  // just before CreateProcess
  std::int64_t shown_us = 0;    // when the dialog was first seen visible
};

// Starts `exe` with `folder` as its working directory and polls every
// millisecond until its dialog is visible. False when it never shows.
inline bool launch_until_shown(const std::wstring& exe, const std::wstring& folder,
                               Launched& launched) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring command_line = L"\"" + exe + L"\"";
  launched.started_us = microseconds_now();
  if (!CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &launched.process)) {
    std::fprintf(stderr, "cannot start %s (error %lu)\n", loxar::win::to_utf8(exe).c_str(),
                 GetLastError());
    return false;
  }
  const DWORD pid = launched.process.dwProcessId;
  while (microseconds_now() - launched.started_us < kShowTimeout * 1000LL) {
    if (HWND dialog = shown_dialog_of(pid)) {
      launched.shown_us = microseconds_now();
      launched.dialog = dialog;
      return true;
    }
    if (WaitForSingleObject(launched.process.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  std::fprintf(stderr, "%s showed no dialog\n", loxar::win::to_utf8(exe).c_str());
  return false;
}

// Asks the dialog to close and waits for the process; its exit code, or -1
// when it had to be ended.
inline long close_and_wait(Launched& launched) {
  if (launched.dialog) (void)PostMessageW(launched.dialog, WM_CLOSE, 0, 0);
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(launched.process.hProcess, kExitTimeout) == WAIT_OBJECT_0) {
    GetExitCodeProcess(launched.process.hProcess, &code);
  } else {
    TerminateProcess(launched.process.hProcess, code);
    WaitForSingleObject(launched.process.hProcess, kExitTimeout);
  }
  CloseHandle(launched.process.hThread);
  CloseHandle(launched.process.hProcess);
  return static_cast<long>(code);
}

}  // namespace bench
