// Watches the launcher through one close-all run: its processor time against
// the run's wall time, and how fast its dialog answers while it pauses.
//
//   pause_probe [--runs R] EXE FOLDER
//
// Each run starts the launcher in FOLDER, waits for its dialog, posts the
// dialog a close message and, until the process has ended, sends the dialog
// WM_NULL every kSampleInterval milliseconds, timing each round trip. One line
// per run, times on the QueryPerformanceCounter clock that closelog logs with:
//   run index=I close_sent_us=.. exit_seen_us=.. wall_us=.. cpu_us=..
//       samples=.. roundtrip_median_us=.. roundtrip_max_us=.. exit=..
// cpu_us is the launcher's user plus kernel time (GetProcessTimes) from just
// before the close message to its exit; -1 when the platform reports none.
#include "probe_common.h"

namespace {

constexpr DWORD kSampleInterval = 10;
constexpr UINT kRoundTripTimeout = 5'000;
constexpr DWORD kIdleTimeout = 10'000;

std::int64_t cpu_microseconds(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return -1;
  auto value = [](const FILETIME& t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                     t.dwLowDateTime);
  };
  return (value(kernel) + value(user)) / 10;  // 100-nanosecond units
}

bool run_once(const std::wstring& exe, const std::wstring& folder, int index) {
  bench::Launched launched;
  if (!bench::launch_until_shown(exe, folder, launched)) {
    bench::close_and_wait(launched);
    return false;
  }
  const HANDLE process = launched.process.hProcess;
  (void)WaitForInputIdle(process, kIdleTimeout);

  const std::int64_t cpu_before = cpu_microseconds(process);
  const std::int64_t close_sent = bench::microseconds_now();
  (void)PostMessageW(launched.dialog, WM_CLOSE, 0, 0);
  std::vector<std::int64_t> round_trips;
  while (WaitForSingleObject(process, kSampleInterval) == WAIT_TIMEOUT) {
    const std::int64_t start = bench::microseconds_now();
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(launched.dialog, WM_NULL, 0, 0, SMTO_NORMAL, kRoundTripTimeout,
                            &result))
      round_trips.push_back(bench::microseconds_now() - start);
  }
  const std::int64_t exit_seen = bench::microseconds_now();
  const std::int64_t cpu_after = cpu_microseconds(process);
  const bool cpu_known = cpu_before >= 0 && cpu_after > 0;

  launched.dialog = nullptr;  // gone with the process
  const long code = bench::close_and_wait(launched);
  std::printf(
      "run index=%d close_sent_us=%lld exit_seen_us=%lld wall_us=%lld cpu_us=%lld samples=%zu "
      "roundtrip_median_us=%lld roundtrip_max_us=%lld exit=%ld\n",
      index, static_cast<long long>(close_sent), static_cast<long long>(exit_seen),
      static_cast<long long>(exit_seen - close_sent),
      static_cast<long long>(cpu_known ? cpu_after - cpu_before : -1), round_trips.size(),
      static_cast<long long>(bench::median(round_trips)),
      static_cast<long long>(round_trips.empty()
                                 ? -1
                                 : *std::max_element(round_trips.begin(), round_trips.end())),
      code);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main() {
  const std::vector<std::wstring> args = bench::arguments();
  int runs = 5;
  std::size_t first = 0;
  if (args.size() >= 2 && args[0] == L"--runs") {
    runs = _wtoi(args[1].c_str());
    first = 2;
  }
  if (args.size() != first + 2 || runs < 1) {
    std::fputs("usage: pause_probe [--runs R] EXE FOLDER\n", stderr);
    return 2;
  }
  for (int run = 0; run < runs; ++run)
    if (!run_once(args[first], args[first + 1], run)) return 1;
  return 0;
}
