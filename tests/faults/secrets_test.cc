// The settings' secrets while a run waits for its database: the process cannot be read by
// other processes of its user or dumped, and its memory no longer holds login or password.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "faults/fault_runner.h"

namespace fs = std::filesystem;

namespace {

// Whether `needle` stands anywhere in the writable memory of process `pid`, where the run
// keeps what it decrypted; `readable` tells whether any of it could be read at all. Regions
// over 1 GiB are address space reserved by a sanitizer, not memory the run has used.
bool MemoryHolds(pid_t pid, const std::string& needle, bool* readable) {
  *readable = false;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::ifstream mem("/proc/" + std::to_string(pid) + "/mem", std::ios::binary);
  if (!maps || !mem) return false;
  constexpr unsigned long long kChunk = 1 << 20;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range;
    std::string rights;
    fields >> range >> rights;
    if (rights.size() < 2 || rights[0] != 'r' || rights[1] != 'w') continue;
    const unsigned long long start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const unsigned long long end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    if (end - start > (1ULL << 30)) continue;
    // Chunks overlap by the needle's length, so that it is found across their borders.
    for (unsigned long long at = start; at < end; at += kChunk) {
      std::string bytes(std::min(kChunk + needle.size(), end - at), '\0');
      mem.clear();
      mem.seekg(static_cast<std::streamoff>(at));
      mem.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<size_t>(mem.gcount()));
      if (!bytes.empty()) *readable = true;
      if (bytes.find(needle) != std::string::npos) return true;
    }
  }
  return false;
}

// Whether a process of the run's own user (uid 65534 when `switchUser`, else this one's)
// may open the run's memory.
bool SameUserCanRead(pid_t pid, bool switchUser) {
  const std::string mem = "/proc/" + std::to_string(pid) + "/mem";
  const pid_t reader = fork();
  if (reader == 0) {
    if (switchUser && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(open(mem.c_str(), O_RDONLY) >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(reader, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Found by reading a core dump: the password stayed in the run-wide memory for the whole run.
TEST(SecretsTest, NeitherReadableNorLeftInMemoryWhileTheQueryRuns) {
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteQueryFile(
      "[ENDLOS]\nSQL001=WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r)\n"
      "SQL002=SELECT count(*) FROM r\nFELD01=N\nFTYP01=CHAR\n");
  const std::string login = "Anmeldung-4b1d9e27c";  // longer than a string keeps inline
  const std::string password = "Kennwort-7f3a9c1e5";
  install.WriteSysConfig({{"NET8", "sqlite:firma.db"},
                          {"SCHEMA", "MAIN;"},
                          {"LOGIN", login},
                          {"PASS", password},
                          {"DB_SYSTEM", "TEST"}});
  const bool asRoot = geteuid() == 0;
  std::string whyNot;
  const bool switchUser = asRoot && CanRunUnprivileged(&whyNot);
  if (switchUser) OpenToUnprivilegedUser(install);

  std::fflush(stdout);
  const pid_t run = fork();
  if (run == 0) {
    if (switchUser && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    if (chdir(install.workDir().c_str()) != 0) _exit(126);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    ExecProgram(KERBOLIN_SHORT_DEADLINE_EXE, {"ENDLOS", "out.bat", "Dummy", "1"});
  }
  // The run decrypts, connects and then waits in its endless query.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  // Another process of the run's user may not read its memory.
  if (switchUser || !asRoot) {
    EXPECT_FALSE(SameUserCanRead(run, switchUser)) << "the run can be read and dumped";
  }
  bool readable = false;
  EXPECT_FALSE(MemoryHolds(run, password, &readable)) << "the password is still in memory";
  EXPECT_FALSE(MemoryHolds(run, login, &readable)) << "the login is still in memory";
  // Only a privileged reader gets at the memory at all.
  EXPECT_EQ(readable, asRoot);

  kill(run, SIGKILL);
  int status = 0;
  waitpid(run, &status, 0);
}

}  // namespace
