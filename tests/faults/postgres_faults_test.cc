// A PostgreSQL server that is down, hangs or dies, end to end through ODBC: the run must end
// within a bounded time with its documented status, and leave an older command file as it
// was. These tests stop, freeze and kill the server, so scripts/test.sh runs them alone
// against a server of their own (KERBOLIN_TEST_PG_FAULTS).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "db/odbc_backend.h"
#include "driver/watchdog.h"
#include "faults/fault_runner.h"

#ifdef KERBOLIN_WITH_ODBC

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

const char kQueryFile[] =
    "[Q]\nSQL001=SELECT name, city FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\nFELD02=CITY\nFTYP02=CHAR\n"
    "[LANG]\nSQL001=SELECT pg_sleep(30), 1\nFELD01=A\nFTYP01=CHAR\n";

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  if (parent == 0) return children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // pid (comm) state ppid ...; the command name may hold blanks and parentheses.
    const std::string stat = ReadFile(entry.path() / "stat");
    const size_t close = stat.rfind(')');
    char state = 0;
    long ppid = 0;
    if (close != std::string::npos &&
        std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent) {
      children.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return children;
}

// The test server's processes, found through its data folder and /proc.
class TestServer {
 public:
  TestServer() : data_(Env("KERBOLIN_TEST_PG_DATA")), bin_(Env("KERBOLIN_TEST_PG_BIN")) {}

  // The server's main process, or 0 when it is not running (a killed one may linger a
  // moment as a zombie).
  pid_t PostmasterPid() const {
    std::ifstream pidFile(data_ / "postmaster.pid");
    long pid = 0;
    pidFile >> pid;
    if (pid <= 0) return 0;
    const std::string stat = ReadFile(fs::path("/proc") / std::to_string(pid) / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') return 0;
    return static_cast<pid_t>(pid);
  }

  // The server process that runs the program's long statement. The process title only shows
  // the command tag, and the driver runs short SELECTs of its own while it connects, so the
  // server's own view of its sessions is asked for the statement itself.
  pid_t BusySessionPid() const {
    if (PostmasterPid() == 0) return 0;
    std::string command = bin_ + "/psql -X -At -h 127.0.0.1 -p " + Env("KERBOLIN_TEST_PG_PORT") +
                          " -U postgres -d postgres -c \"SELECT pid FROM pg_stat_activity "
                          "WHERE usename = 'kerbolin' AND state = 'active' AND query LIKE "
                          "'%pg\\_sleep(%'\" 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    long pid = 0;
    if (std::fscanf(pipe, "%ld", &pid) != 1) pid = 0;
    pclose(pipe);
    return static_cast<pid_t>(pid);
  }

  // Waits up to 10 seconds for the program's statement to reach the server.
  pid_t WaitForBusySession() const {
    for (int i = 0; i < 200; ++i) {
      if (pid_t pid = BusySessionPid()) return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  // pg_ctl with `action`, as the server's owner. Returns whether it succeeded.
  bool Control(const std::string& action) const {
    std::string command = bin_ + "/pg_ctl -D '" + data_.string() + "' -l '" +
                          (data_.parent_path() / "server.log").string() + "' -w " + action +
                          " >/dev/null 2>&1";
    if (geteuid() == 0) command = "runuser -u postgres -- " + command;
    return std::system(command.c_str()) == 0;
  }

  // Whether the server accepts connections; not so while it recovers from a crash.
  bool Ready() const {
    std::string command = bin_ + "/pg_isready -q -h 127.0.0.1 -p " + Env("KERBOLIN_TEST_PG_PORT") +
                          " -t 1 >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // Starts the server again when it is down, and waits until it accepts connections. A
  // start right after a kill may find the port still taken, so it is tried again.
  void EnsureRunning() const {
    for (int attempt = 0; attempt < 60 && !Ready(); ++attempt) {
      if (PostmasterPid() == 0) Control("restart -m immediate");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(Ready()) << "the test server does not come back";
  }

  // Kills the whole server at once, as a crash or a power cut of its machine would.
  void KillAll() const {
    const pid_t postmaster = PostmasterPid();
    if (postmaster == 0) return;
    const std::vector<pid_t> children = ChildrenOf(postmaster);
    kill(postmaster, SIGKILL);
    for (pid_t pid : children) kill(pid, SIGKILL);
  }

 private:
  fs::path data_;
  std::string bin_;
};

class PostgresFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("KERBOLIN_TEST_PG_FAULTS").empty()) {
      GTEST_SKIP() << "scripts/test.sh runs these alone, against a server of their own that "
                      "they stop, freeze and kill";
    }
    server_.EnsureRunning();
    install_.WriteQueryFile(kQueryFile);
    install_.WriteSysConfig({{"NET8", Env("KERBOLIN_TEST_PG_DSN")},
                             {"SCHEMA", "FIRMA."},
                             {"LOGIN", Env("KERBOLIN_TEST_PG_USER")},
                             {"PASS", Env("KERBOLIN_TEST_PG_PASS")},
                             {"DB_SYSTEM", "TEST"}});
    WriteFile(install_.workDir() / "out.bat", kOldCmdFile);
  }

  void TearDown() override {
    for (pid_t pid : frozen_) kill(pid, SIGCONT);
    // A thawed session process goes on sleeping for its client that is gone; it is ended
    // the way the server ends a session, so the next test does not find it busy.
    for (pid_t pid : frozenSessions_) {
      kill(pid, SIGCONT);
      kill(pid, SIGTERM);
      for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    if (!IsSkipped()) server_.EnsureRunning();
  }

  FaultResult Run(const std::string& section, const FaultOptions& options = {}) {
    return RunWithFault(install_, {section, "out.bat", "Dummy", "1"}, options);
  }

  void Freeze(pid_t pid) {
    ASSERT_NE(pid, 0);
    frozen_.push_back(pid);
    kill(pid, SIGSTOP);
  }

  void FreezeSession(pid_t pid) {
    ASSERT_NE(pid, 0);
    frozenSessions_.push_back(pid);
    kill(pid, SIGSTOP);
  }

  // Runs `section` with the build of the program whose watchdog waits 8 seconds.
  FaultResult RunWithShortDeadline(const std::string& section) {
    FaultOptions options;
    options.program = KERBOLIN_SHORT_DEADLINE_EXE;
    return Run(section, options);
  }

  // The watchdog ended the run, at most `atMost` seconds after it started.
  void ExpectEndedByTheWatchdog(const FaultResult& result, double atMost) {
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.exitStatus, -1013 & 0xFF);
    EXPECT_EQ(result.output, "Keine Antwort der Datenbank nach 8 Sekunden, Lauf abgebrochen\n");
    EXPECT_GE(result.seconds, 8);
    EXPECT_LT(result.seconds, atMost);
    ExpectOldCommandFile();
  }

  void ExpectOldCommandFile() {
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), kOldCmdFile);
    EXPECT_EQ(LeftoverTemporaryFiles(install_.workDir()), std::vector<std::string>());
  }

  TestServer server_;
  Installation install_;
  std::vector<pid_t> frozen_;
  std::vector<pid_t> frozenSessions_;
};

const char kConnectFailed[] = "dbConnect fehlgeschlagen \ndbConnect_Status: -101\n";

TEST_F(PostgresFaultTest, ServerDownBeforeTheRunIsAFailedConnect) {
  ASSERT_TRUE(server_.Control("stop -m immediate"));
  FaultResult result = Run("Q");
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kConnectFailed);
  EXPECT_LT(result.seconds, 10);
  ExpectOldCommandFile();
}

TEST_F(PostgresFaultTest, FrozenServerEndsTheConnectAtTheLoginTimeout) {
  Freeze(server_.PostmasterPid());
  FaultOptions options;
  options.deadlineSeconds = kOdbcLoginTimeoutSeconds + 60;
  FaultResult result = Run("Q", options);
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, kConnectFailed);
  EXPECT_GE(result.seconds, kOdbcLoginTimeoutSeconds - 1);
  EXPECT_LT(result.seconds, kOdbcLoginTimeoutSeconds + 15);
  ExpectOldCommandFile();
}

// The server, or only the process that serves the session, dies while the program waits for
// its query: the connection breaks at once.
TEST_F(PostgresFaultTest, ServerKilledWhileTheQueryRunsEndsTheRunAtOnce) {
  for (bool wholeServer : {false, true}) {
    SCOPED_TRACE(wholeServer ? "whole server" : "session only");
    server_.EnsureRunning();
    std::thread killer([this, wholeServer]() {
      pid_t session = server_.WaitForBusySession();
      if (wholeServer) {
        server_.KillAll();
      } else if (session != 0) {
        kill(session, SIGKILL);
      }
    });
    FaultResult result = Run("LANG");
    killer.join();
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.exitStatus, 221);
    EXPECT_EQ(result.output, "Fehler beim CursorOpen. RC =  -35\n");
    EXPECT_LT(result.seconds, 15);
    ExpectOldCommandFile();
  }
}

// A frozen server keeps the connection open and answers nothing; the driver's query timeout
// is enforced by the server itself, so only the watchdog ends the run. The test runs a build
// of the program whose watchdog waits 8 seconds instead of minutes.
TEST_F(PostgresFaultTest, ServerFrozenWhileTheQueryRunsIsEndedByTheWatchdog) {
  std::thread freezer([this]() { FreezeSession(server_.WaitForBusySession()); });
  FaultResult result = RunWithShortDeadline("LANG");
  freezer.join();
  ExpectEndedByTheWatchdog(result, 20);
}

// kerbolin-config describe works under the same watchdog: a frozen server, which would hold
// the connect until the login timeout and a statement for good, ends it at the deadline.
TEST_F(PostgresFaultTest, FrozenServerEndsDescribeByTheWatchdog) {
  Freeze(server_.PostmasterPid());
  FaultOptions options;
  options.program = KERBOLIN_CONFIG_SHORT_DEADLINE_EXE;
  FaultResult result = RunWithFault(install_, {"describe", "Q", "1"}, options);
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exitStatus, -1013 & 0xFF);
  EXPECT_EQ(result.output, "Keine Antwort der Datenbank nach 8 Sekunden, Lauf abgebrochen\n");
  EXPECT_GE(result.seconds, 8);
  EXPECT_LT(result.seconds, 8 + kCancelWaitMilliseconds / 1000.0 + 8);
  ExpectOldCommandFile();
}

// The watchdog asks the server to stop the statement before it ends the run: a statement
// left running would hold its locks, and the server would go on working for nobody.
TEST_F(PostgresFaultTest, WatchdogCancelsTheStatementOnTheServer) {
  ExpectEndedByTheWatchdog(RunWithShortDeadline("LANG"), 15);
  // The server handles the cancel at once; its bookkeeping may lag a moment.
  pid_t busy = server_.BusySessionPid();
  for (int i = 0; i < 20 && busy != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    busy = server_.BusySessionPid();
  }
  EXPECT_EQ(busy, 0) << "the run's statement still runs on the server";
}

// A server frozen as a whole cannot take the cancel either: the watchdog gives the cancel a
// bounded time and ends the run all the same.
TEST_F(PostgresFaultTest, FrozenServerCannotHoldUpTheWatchdog) {
  std::thread freezer([this]() {
    const pid_t session = server_.WaitForBusySession();
    FreezeSession(session);
    Freeze(server_.PostmasterPid());
  });
  FaultResult result = RunWithShortDeadline("LANG");
  freezer.join();
  ExpectEndedByTheWatchdog(result, 8 + kCancelWaitMilliseconds / 1000.0 + 8);
}

}  // namespace

#endif  // KERBOLIN_WITH_ODBC
