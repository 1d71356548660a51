// The fault runner: fork, set up the fault in the child, exec the program, and watch the
// clock while collecting its output.
#include "faults/fault_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "test_support.h"

#ifndef KERBOLIN_EXE
#error "KERBOLIN_EXE must name the program under test"
#endif

namespace fs = std::filesystem;

namespace {

// The user and group "nobody" of Debian.
constexpr uid_t kUnprivilegedUid = 65534;
constexpr gid_t kUnprivilegedGid = 65534;

// Exit statuses of the child before the program runs.
constexpr int kSetupFailed = 126;
constexpr int kCannotSwitchUser = 125;

bool SwitchToUnprivilegedUser() {
  return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedGid) == 0 &&
         setuid(kUnprivilegedUid) == 0;
}

// Runs only in the forked child and never returns; each failed setup step ends in _exit with
// kSetupFailed, which skips the atexit handlers and stdio flushes copied from the test process.
[[noreturn]] void RunChild(const std::string& program, const std::vector<std::string>& args,
                           const fs::path& workDir, const fs::path& errorFile, int outPipe[2],
                           const FaultOptions& options) {
  if (chdir(workDir.c_str()) != 0) _exit(kSetupFailed);
  // Standard error goes to a file rather than a second pipe, so the parent polls only one
  // descriptor and reads the errors after the exit.
  int errFd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (errFd < 0 || dup2(errFd, 2) < 0) _exit(kSetupFailed);
  close(errFd);
  switch (options.stdoutFault) {
    case StdoutFault::kNone:
      if (dup2(outPipe[1], 1) < 0) _exit(kSetupFailed);
      break;
    case StdoutFault::kClosed:
      // Descriptor 1 is left free, so by the lowest-number rule the program's next open may
      // receive it.
      close(1);
      break;
    case StdoutFault::kDeviceFull: {
      int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, 1) < 0) _exit(kSetupFailed);
      close(full);
      break;
    }
    case StdoutFault::kBrokenPipe: {
      int broken[2];
      if (pipe(broken) != 0) _exit(kSetupFailed);
      // With the read end closed before exec, no process holds it, so a write finds no reader.
      close(broken[0]);
      if (dup2(broken[1], 1) < 0) _exit(kSetupFailed);
      close(broken[1]);
      break;
    }
  }
  // Under kNone descriptor 1 already holds a copy of the write end; for the other faults nothing
  // in the child keeps the runner's pipe, so the parent sees end of file at once.
  close(outPipe[0]);
  close(outPipe[1]);
  // A broken pipe must raise SIGPIPE in the program as it would under a shell.
  signal(SIGPIPE, SIG_DFL);
  if (options.fileSizeLimit >= 0) {
    // Soft and hard limit get the same value; a fileSizeLimit of 0 makes any write into a file
    // fail.
    rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                 static_cast<rlim_t>(options.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSetupFailed);
    // Ignored, the signal stays ignored in the program, and an over-long write fails with
    // EFBIG as a full disk fails with ENOSPC.
    signal(SIGXFSZ, SIG_IGN);
  }
  // The switch comes last, so the error file and the limits were set up with root's rights;
  // without root the run keeps the tests' user.
  if (options.asUnprivilegedUser && geteuid() == 0 && !SwitchToUnprivilegedUser()) {
    _exit(kCannotSwitchUser);
  }
  ExecProgram(program, args);
}

}  // namespace

FaultResult RunWithFault(const Installation& install, const std::vector<std::string>& args,
                         const FaultOptions& options) {
  // Pid plus a per-process counter keeps error file names apart across runs and across test
  // processes.
  static int runNumber = 0;
  const fs::path errorFile =
      fs::temp_directory_path() / ("kerbolin-fault-stderr-" + std::to_string(getpid()) + "-" +
                                   std::to_string(++runNumber) + ".txt");
  int outPipe[2];
  if (pipe(outPipe) != 0) throw std::runtime_error("pipe failed");
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(options.deadlineSeconds));
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  const std::string program = options.program.empty() ? KERBOLIN_EXE : options.program;
  if (child == 0) RunChild(program, args, install.workDir(), errorFile, outPipe, options);
  // The parent's write end must close, or the read would never return 0 while the child lives.
  close(outPipe[1]);

  FaultResult result;
  bool killed = false;
  auto killAtDeadline = [&]() {
    if (!killed && std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      killed = true;
    }
  };
  // Output until the pipe closes, then the exit, both bounded by the deadline.
  for (;;) {
    pollfd readable{outPipe[0], POLLIN, 0};
    // The 50 ms timeout lets the deadline be checked even while the program writes nothing; after
    // a kill the pipe closes and the read ends the loop.
    int ready = poll(&readable, 1, 50);
    if (ready > 0) {
      char buffer[4096];
      ssize_t n = read(outPipe[0], buffer, sizeof buffer);
      if (n <= 0) break;
      result.output.append(buffer, static_cast<size_t>(n));
    }
    killAtDeadline();
  }
  close(outPipe[0]);
  int status = 0;
  // A program that closed its output but keeps running is still killed here at the deadline,
  // checked every 10 ms.
  while (waitpid(child, &status, WNOHANG) == 0) {
    killAtDeadline();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.hung = killed;
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  // A run ended by a signal keeps exitStatus at -1000.
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.errors = ReadFile(errorFile);
  fs::remove(errorFile);
  // Thrown only after the error file is removed, so no file is left behind.
  if (result.exitStatus == kCannotSwitchUser && options.asUnprivilegedUser) {
    throw std::runtime_error("cannot switch to the unprivileged user");
  }
  return result;
}

bool CanRunUnprivileged(std::string* whyNot) {
  if (geteuid() != 0) return true;
  pid_t child = fork();
  // The trial switch happens in a throwaway child, so the test process keeps root.
  if (child == 0) _exit(SwitchToUnprivilegedUser() ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *whyNot = "running as root, and switching to uid 65534 is not allowed here";
  return false;
}

void OpenToUnprivilegedUser(const Installation& install) {
  // The root folder gets rwxr-xr-x so that the unprivileged user can enter it.
  fs::permissions(install.root(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  for (const auto& entry : fs::recursive_directory_iterator(install.root())) {
    if (entry.is_directory()) {
      // perm_options::add keeps the owner's existing rights.
      fs::permissions(entry.path(),
                      fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                          fs::perms::group_exec,
                      fs::perm_options::add);
    } else {
      fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read,
                      fs::perm_options::add);
    }
  }
  // Every right on the working directory lets the unprivileged run create and replace files there.
  fs::permissions(install.workDir(), fs::perms::all, fs::perm_options::add);
}

std::vector<std::string> LeftoverTemporaryFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  // A missing folder yields an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    std::string name = entry.path().filename().string();
    if (name.find(".kbtmp") != std::string::npos) names.push_back(name);
  }
  return names;
}
