// The watchdog: a thread that sleeps in short steps until it is stopped or the time is up.
// It shares nothing with the run but an atomic flag, which needs no destruction, so the run
// may end at any time while the thread still sleeps.
#include "driver/watchdog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "db/odbc_backend.h"
#include "driver/exit_status.h"

static_assert(kDatabaseDeadlineSeconds > kOdbcLoginTimeoutSeconds + 2 * kOdbcQueryTimeoutSeconds,
              "the drivers' own timeouts must end a run before the watchdog does");

namespace {

std::atomic<bool> stopped{false};

void Watch(unsigned seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (stopped.load()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (stopped.load()) return;
  std::printf("Keine Antwort der Datenbank nach %u Sekunden, Lauf abgebrochen\n", seconds);
  std::fflush(stdout);
  std::_Exit(kExitDatabaseDeadline);
}

}  // namespace

void StartWatchdog(unsigned seconds) {
  stopped.store(false);
  std::thread(Watch, seconds).detach();
}

void StopWatchdog() { stopped.store(true); }
