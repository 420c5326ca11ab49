// The portable logic at scale, each next to a baseline that does the bare
// minimum of the same work, so that the ratio, not the machine, is the figure:
//   entry list from 10,000 names      vs copying the 10,000 names
//   one title search among 10,000     vs walking and reading the 10,000 titles
//   one close-all run over 1,000 names vs the 1,000 searches alone
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "close_all.h"
#include "entry_list.h"
#include "window_title.h"

namespace {

using loxar::DirectoryEntry;
using loxar::Microseconds;
using loxar::WindowHandle;

constexpr std::uint32_t kArchive = 0x20;

std::string session_name(int i) { return "session-" + std::to_string(i); }

// Windows 1..n, topmost first, titled "session-<i> - Remote Desktop"; a pause
// costs nothing, since a wait moves the clock on by its whole timeout.
class BenchPlatform final : public loxar::Platform {
 public:
  explicit BenchPlatform(int windows) {
    for (int i = 1; i <= windows; ++i) titles_.push_back(session_name(i) + " - Remote Desktop");
  }

  std::vector<DirectoryEntry> list_directory(std::string_view) override { return {}; }
  void start_command(std::string_view) override {}
  WindowHandle first_top_level_window() override { return titles_.empty() ? 0 : 1; }
  WindowHandle next_window(WindowHandle window) override {
    return window < titles_.size() ? window + 1 : 0;
  }
  bool window_exists(WindowHandle window) override { return window <= titles_.size(); }
  std::string window_text(WindowHandle window) override { return titles_[window - 1]; }
  void post_close_request(WindowHandle) override { ++posts; }
  WindowHandle launcher_window() override { return 0; }
  void end_dialog() override {}
  Microseconds now() override { return clock_; }
  void dispatch_pending_messages() override {}
  void post_held_quit() override {}
  void wait_for_message(Microseconds timeout) override { clock_ += timeout; }
  void show_wait_cursor() override {}
  void show_arrow_cursor() override {}

  int posts = 0;

 private:
  std::vector<std::string> titles_;
  Microseconds clock_ = 0;
};

std::vector<DirectoryEntry> listing(int count) {
  std::vector<DirectoryEntry> entries;
  for (int i = 1; i <= count; ++i) entries.push_back({session_name(i) + ".bat", kArchive});
  return entries;
}

void BM_CopyNames(benchmark::State& state) {
  const auto entries = listing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_CopyNames)->Arg(10'000);

void BM_BuildEntryList(benchmark::State& state) {
  const auto entries = listing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    loxar::EntryList list = loxar::build_entry_list(entries);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_BuildEntryList)->Arg(10'000);

void BM_WalkTitles(benchmark::State& state) {
  BenchPlatform platform(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (WindowHandle w = platform.first_top_level_window(); w != 0; w = platform.next_window(w))
      bytes += platform.window_text(w).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_WalkTitles)->Arg(10'000);

// The name of the bottom window: the search reads every title.
void BM_FindWindow(benchmark::State& state) {
  const int windows = static_cast<int>(state.range(0));
  BenchPlatform platform(windows);
  const std::string name = session_name(windows);
  for (auto _ : state) benchmark::DoNotOptimize(loxar::FINDWND(platform, name));
}
BENCHMARK(BM_FindWindow)->Arg(10'000);

loxar::EntryList names_of_every_window(int count) {
  loxar::EntryList names;
  for (int i = 1; i <= count; ++i) names.push_back(session_name(i));
  names.emplace_back(loxar::kCloseAllText);
  return names;
}

void BM_SearchEveryName(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchPlatform platform(count);
  const loxar::EntryList names = names_of_every_window(count);
  for (auto _ : state)
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
      benchmark::DoNotOptimize(loxar::FINDWND(platform, names[i]));
}
BENCHMARK(BM_SearchEveryName)->Arg(1'000);

// Every name finds its window, so every name posts and pauses.
void BM_CloseAll(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchPlatform platform(count);
  const loxar::EntryList names = names_of_every_window(count);
  for (auto _ : state) benchmark::DoNotOptimize(loxar::CLOSEALL(platform, names));
  if (platform.posts != count * static_cast<int>(state.iterations()))
    state.SkipWithError("a name found no window");
}
BENCHMARK(BM_CloseAll)->Arg(1'000);

}  // namespace

BENCHMARK_MAIN();
