// Times the launcher from the Windows side: start-up until its dialog is
// visible, peak memory, the cost of repainting its grid, and its close.
//
//   startup_probe [--runs R] [--repaints K] --case NAME EXE FOLDER [--case ...]
//
// The cases take turns, run by run, so that a change in the machine's load
// falls on all of them alike. One line per run:
//   run case=NAME index=I startup_us=.. peak_working_set=.. peak_pagefile=..
//       grid_height=.. visible_height=.. roundtrip_us=.. repaint_us=..
//       band_us=.. unpainted=.. close_us=.. exit=..
// then one "median case=NAME ..." line per case with the median of each figure.
// Repaints are RedrawWindow(RDW_INVALIDATE | RDW_UPDATENOW) on the grid, which
// sends WM_PAINT to the launcher's thread and returns once it is handled;
// "unpainted" counts the repaints after which the grid still had an update
// region (it should stay 0: then the time covers the paint). "band" repaints
// the same on-screen strip of kBandHeight pixels whatever the list's length.
// A case whose dialog has no grid (the baseline) reports -1 for those.
#include "probe_common.h"

#include <psapi.h>  // after <windows.h>, which it needs

#include <map>

namespace {

constexpr int kGridControlId = 100;
constexpr int kBandHeight = 300;
constexpr DWORD kIdleTimeout = 10'000;

struct Case {
  std::string name;
  std::wstring exe, folder;
};

using Figures = std::map<std::string, std::int64_t>;

const char* const kFigureOrder[] = {"startup_us",   "peak_working_set", "peak_pagefile",
                                    "grid_height",  "visible_height",   "roundtrip_us",
                                    "repaint_us",   "band_us",          "unpainted",
                                    "close_us",     "exit"};

RECT window_rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

template <typename Step>
std::int64_t median_time(int count, Step step) {
  std::vector<std::int64_t> times;
  for (int i = 0; i < count; ++i) {
    const std::int64_t start = bench::microseconds_now();
    step();
    times.push_back(bench::microseconds_now() - start);
  }
  return bench::median(times);
}

void measure_repaints(HWND grid, int repaints, Figures& figures) {
  if (!grid) {
    for (const char* name : {"grid_height", "visible_height", "roundtrip_us", "repaint_us",
                             "band_us", "unpainted"})
      figures[name] = -1;
    return;
  }
  const RECT outer = window_rect(grid);
  const RECT screen = window_rect(GetDesktopWindow());
  RECT visible{};
  IntersectRect(&visible, &outer, &screen);
  figures["grid_height"] = outer.bottom - outer.top;
  figures["visible_height"] = visible.bottom - visible.top;

  // The strip: from the top of the grid's visible part down, in client coordinates.
  POINT corner{visible.left, visible.top};
  ScreenToClient(grid, &corner);
  RECT client{};
  GetClientRect(grid, &client);
  const RECT band{0, corner.y, client.right, corner.y + kBandHeight};

  int unpainted = 0;
  auto repaint = [&](const RECT* area) {
    (void)RedrawWindow(grid, area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (GetUpdateRect(grid, nullptr, FALSE)) ++unpainted;
  };
  figures["roundtrip_us"] = median_time(repaints, [&] { SendMessageW(grid, WM_NULL, 0, 0); });
  figures["repaint_us"] = median_time(repaints, [&] { repaint(nullptr); });
  figures["band_us"] = median_time(repaints, [&] { repaint(&band); });
  figures["unpainted"] = unpainted;
}

bool measure(const Case& c, int repaints, Figures& figures) {
  bench::Launched launched;
  if (!bench::launch_until_shown(c.exe, c.folder, launched)) {
    bench::close_and_wait(launched);
    return false;
  }
  figures["startup_us"] = launched.shown_us - launched.started_us;
  (void)WaitForInputIdle(launched.process.hProcess, kIdleTimeout);
  measure_repaints(GetDlgItem(launched.dialog, kGridControlId), repaints, figures);

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(launched.process.hProcess, &memory, sizeof memory);
  figures["peak_working_set"] = static_cast<std::int64_t>(memory.PeakWorkingSetSize);
  figures["peak_pagefile"] = static_cast<std::int64_t>(memory.PeakPagefileUsage);

  const std::int64_t close_sent = bench::microseconds_now();
  figures["exit"] = bench::close_and_wait(launched);
  figures["close_us"] = bench::microseconds_now() - close_sent;
  return true;
}

void print(const char* kind, const std::string& name, const char* index_key, int index,
           const Figures& figures) {
  std::printf("%s case=%s %s=%d", kind, name.c_str(), index_key, index);
  for (const char* key : kFigureOrder) {
    const auto found = figures.find(key);
    if (found != figures.end()) std::printf(" %s=%lld", key, static_cast<long long>(found->second));
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main() {
  const std::vector<std::wstring> args = bench::arguments();
  int runs = 5, repaints = 50;
  std::vector<Case> cases;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == L"--runs" && i + 1 < args.size()) {
      runs = _wtoi(args[++i].c_str());
    } else if (args[i] == L"--repaints" && i + 1 < args.size()) {
      repaints = _wtoi(args[++i].c_str());
    } else if (args[i] == L"--case" && i + 3 < args.size()) {
      cases.push_back({loxar::win::to_utf8(args[i + 1]), args[i + 2], args[i + 3]});
      i += 3;
    } else {
      cases.clear();
      break;
    }
  }
  if (cases.empty() || runs < 1 || repaints < 1) {
    std::fputs("usage: startup_probe [--runs R] [--repaints K] --case NAME EXE FOLDER...\n",
               stderr);
    return 2;
  }

  std::vector<std::vector<Figures>> results(cases.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t c = 0; c < cases.size(); ++c) {
      Figures figures;
      if (!measure(cases[c], repaints, figures)) return 1;
      print("run", cases[c].name, "index", run, figures);
      results[c].push_back(figures);
    }
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Figures medians;
    for (const auto& [key, value] : results[c].front()) {
      std::vector<std::int64_t> values;
      for (const Figures& figures : results[c]) values.push_back(figures.at(key));
      medians[key] = bench::median(values);
    }
    print("median", cases[c].name, "runs", runs, medians);
  }
  return 0;
}
