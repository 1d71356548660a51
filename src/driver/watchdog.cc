// The watchdog: a thread that sleeps in short steps until it is stopped or the time is up.
// It shares nothing with the run but atomics, which need no destruction, so the run may end
// at any time while the thread still sleeps. Stopping and firing race for one state, so that
// exactly one of them wins.
#include "driver/watchdog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "driver/exit_status.h"

namespace {

using Clock = std::chrono::steady_clock;

enum State { kIdle, kWatching, kStopped, kFired };

std::atomic<int> state{kIdle};
std::atomic<Clock::rep> deadline{Clock::time_point::max().time_since_epoch().count()};
std::atomic<bool> cancelDone{false};

Clock::time_point Deadline() { return Clock::time_point(Clock::duration(deadline.load())); }

// Sends the cancel on a thread of its own and gives it a bounded time.
void CancelWithin(WatchdogCancel cancel, std::chrono::milliseconds wait) {
  cancelDone.store(false);
  std::thread([cancel]() {
    cancel();
    cancelDone.store(true);
  }).detach();
  const auto giveUp = Clock::now() + wait;
  while (!cancelDone.load() && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Watch(unsigned seconds, WatchdogCancel cancel) {
  while (Clock::now() < Deadline()) {
    if (state.load() != kWatching) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  int expected = kWatching;
  if (!state.compare_exchange_strong(expected, kFired)) return;
  if (cancel != nullptr) CancelWithin(cancel, std::chrono::milliseconds(kCancelWaitMilliseconds));
  std::printf("Keine Antwort der Datenbank nach %u Sekunden, Lauf abgebrochen\n", seconds);
  std::fflush(stdout);
  std::_Exit(kExitDatabaseDeadline);
}

}  // namespace

void StartWatchdog(unsigned seconds, WatchdogCancel cancel) {
  deadline.store((Clock::now() + std::chrono::seconds(seconds)).time_since_epoch().count());
  state.store(kWatching);
  std::thread(Watch, seconds, cancel).detach();
}

Clock::time_point WatchdogDeadline() { return Deadline(); }

void StopWatchdog() {
  int current = state.load();
  if (current == kWatching && Clock::now() < Deadline()) {
    if (state.compare_exchange_strong(current, kStopped)) return;
  }
  if (current == kIdle || current == kStopped) return;
  // The time is up: the watchdog fires within one of its steps and ends the process.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
