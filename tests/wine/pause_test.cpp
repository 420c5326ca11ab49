// The platform's side of a pause: the clock, dispatching the thread's
// messages, and waiting for one; then the pause itself on real time.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "close_all.h"
#include "win_platform.h"

namespace loxar::win {
namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kPingAgain = WM_APP + 2;
constexpr UINT_PTR kTimer = 1;
// How late a loaded, shared machine may run a thread that is due. The bounds
// on real time below allow this much, and the waits they time are longer, so
// that a wait which misses a message still fails; the precise figures are
// benchmarks (bench/run).
constexpr Microseconds kSlack = 500'000;
constexpr Microseconds kLongWait = 4 * kSlack;

struct Arrival {
  UINT message;
  Microseconds at;
};

// A message-only window that notes when each message reaches it.
class MessageWindow : public ::testing::Test {
 protected:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && (message == kPing || message == kPingAgain || message == WM_TIMER)) {
      self->arrivals.push_back({message, self->platform.now()});
      if (message == kPing) PostMessageA(window, kPingAgain, 0, 0);
      if (message == WM_TIMER) KillTimer(window, kTimer);
      return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }

  void SetUp() override {
    WNDCLASSA type{};
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "LoxarPauseTest";
    RegisterClassA(&type);
    window = CreateWindowExA(0, type.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             type.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  void TearDown() override { DestroyWindow(window); }

  // Posts a message to the window from another thread after a delay; gives
  // the time of the post through `posted_at`.
  std::thread post_later(DWORD delay_ms, Microseconds& posted_at) {
    return std::thread([this, delay_ms, &posted_at] {
      Sleep(delay_ms);
      posted_at = platform.now();
      PostMessageA(window, kPing, 0, 0);
    });
  }

  static Microseconds thread_processor_time() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto hundred_ns = [](FILETIME t) {
      return (static_cast<Microseconds>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (hundred_ns(kernel) + hundred_ns(user)) / 10;
  }

  WinPlatform platform;
  HWND window = nullptr;
  std::vector<Arrival> arrivals;
};

TEST_F(MessageWindow, ClockCountsMicroseconds) {
  const Microseconds before = platform.now();
  Sleep(100);
  const Microseconds elapsed = platform.now() - before;
  EXPECT_GE(elapsed, 90'000);
  EXPECT_LT(elapsed, 100'000 + kSlack);
}

TEST_F(MessageWindow, DispatchTakesMessagesPostedWhileItDispatches) {
  PostMessageA(window, kPing, 0, 0);

  platform.dispatch_pending_messages();

  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[1].message, kPingAgain);
}

TEST_F(MessageWindow, DispatchHoldsAQuitMessageBackUntilAskedToPostItAgain) {
  PostMessageA(window, kPing, 0, 0);
  PostQuitMessage(7);

  platform.dispatch_pending_messages();

  EXPECT_EQ(arrivals.size(), 2u);
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  const Microseconds before = platform.now();
  platform.wait_for_message(kPauseAfterRequest);
  EXPECT_GE(platform.now() - before, kPauseAfterRequest / 2) << "the quit woke the wait";
  platform.post_held_quit();
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
}

TEST_F(MessageWindow, WaitEndsWhenAMessageArrives) {
  Microseconds posted_at = 0;
  std::thread poster = post_later(30, posted_at);

  platform.wait_for_message(kLongWait);
  const Microseconds woke_at = platform.now();
  poster.join();

  EXPECT_LT(woke_at - posted_at, kSlack);
  EXPECT_TRUE(arrivals.empty()) << "waiting dispatches nothing";
  platform.dispatch_pending_messages();
  EXPECT_FALSE(arrivals.empty());
}

TEST_F(MessageWindow, WaitSeesAMessageAlreadyLookedAt) {
  PostMessageA(window, kPing, 0, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));

  const Microseconds before = platform.now();
  platform.wait_for_message(kLongWait);

  EXPECT_LT(platform.now() - before, kSlack);
  platform.dispatch_pending_messages();
}

// Under Wine a thread that spins spends most of its time waiting for the Wine
// server, which its own processor time does not count: this catches a wait
// that never sleeps where the processor time below may not.
TEST_F(MessageWindow, WaitWithNothingPendingSleepsUntilItsTimeout) {
  platform.dispatch_pending_messages();

  const Microseconds before = platform.now();
  platform.wait_for_message(100'000);

  EXPECT_GE(platform.now() - before, 90'000);
}

TEST_F(MessageWindow, PauseLastsItsLengthAndUsesLittleProcessorTime) {
  for (const Microseconds length : {kPauseAfterRequest, kFinalPause, Microseconds{500'000}}) {
    const Microseconds processor_before = thread_processor_time();
    const Microseconds before = platform.now();

    SYSWAIT(platform, length);

    const Microseconds elapsed = platform.now() - before;
    EXPECT_GE(elapsed, length);
    EXPECT_LT(elapsed, length + kSlack);
    EXPECT_LT(thread_processor_time() - processor_before, length / 2) << length;
  }
}

TEST_F(MessageWindow, PauseDispatchesMessagesPromptlyAsTheyArrive) {
  Microseconds posted_at = 0;
  std::thread poster = post_later(50, posted_at);
  SetTimer(window, kTimer, 100, nullptr);

  const Microseconds before = platform.now();
  SYSWAIT(platform, kLongWait);
  const Microseconds ended = platform.now();
  poster.join();

  ASSERT_EQ(arrivals.size(), 3u);
  for (const auto& arrival : arrivals) EXPECT_LT(arrival.at, ended);
  const auto ping = std::find_if(arrivals.begin(), arrivals.end(),
                                 [](const Arrival& a) { return a.message == kPing; });
  ASSERT_NE(ping, arrivals.end());
  EXPECT_LT(ping->at - posted_at, kSlack);
  const auto timer = std::find_if(arrivals.begin(), arrivals.end(),
                                  [](const Arrival& a) { return a.message == WM_TIMER; });
  ASSERT_NE(timer, arrivals.end());
  EXPECT_GE(timer->at - before, 90'000);
}

// A quit pending through the pause would wake every wait at once, and come
// before input, painting and timers in the queue.
TEST_F(MessageWindow, QuitMessageNeitherCutsThePauseShortNorKeepsItFromSleepingAndDispatching) {
  PostQuitMessage(3);
  SetTimer(window, kTimer, 50, nullptr);

  const Microseconds processor_before = thread_processor_time();
  const Microseconds before = platform.now();
  SYSWAIT(platform, kLongWait);

  EXPECT_GE(platform.now() - before, kLongWait);
  EXPECT_LT(thread_processor_time() - processor_before, kLongWait / 2) << "the pause spun";
  ASSERT_EQ(arrivals.size(), 1u) << "the timer was not dispatched";
  EXPECT_EQ(arrivals[0].message, static_cast<UINT>(WM_TIMER));
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
}  // namespace loxar::win
