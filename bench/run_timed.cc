// Runs several commands in turn, one process per run, and reports per command the median
// wall time, its quartiles and the peak resident memory. The commands take turns run by
// run, so that a change of load on a shared machine falls on all of them alike.
//
//   bench_run_timed RUNS LABEL [-C DIR] PROGRAM ARGS... [:: LABEL [-C DIR] PROGRAM ARGS...]...
//
// Prints one line per command: label, median, first and third quartile of the wall time in
// milliseconds, and the largest peak resident set of its runs in KiB, separated by tabs.
// Each command runs in DIR (the current folder without -C) with its input and output on
// /dev/null; three runs before the measured ones warm the caches. A run that fails ends
// the benchmark.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWarmUpRuns = 3;

struct Command {
  std::string label;
  const char* directory = nullptr;  // where it runs; nullptr for the current folder
  std::vector<char*> argv;          // ends with nullptr
  std::vector<double> wallMs;
  long peakKib = 0;
};

double NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the command once. Returns false when it could not start or did not exit with 0.
bool RunOnce(Command& command, bool measured) {
  const double start = NowMs();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    if (command.directory != nullptr && chdir(command.directory) != 0) _exit(126);
    execvp(command.argv[0], command.argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  const double elapsed = NowMs() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s: the run failed (status %d)\n", command.label.c_str(),
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return false;
  }
  if (measured) {
    command.wallMs.push_back(elapsed);
    command.peakKib = std::max(command.peakKib, usage.ru_maxrss);
  }
  return true;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const size_t below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: %s RUNS LABEL [-C DIR] PROGRAM ARGS... [:: ...]...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<Command> commands;
  for (int i = 2; i < argc; ++i) {
    if (commands.empty() || std::strcmp(argv[i], "::") == 0) {
      if (std::strcmp(argv[i], "::") == 0) ++i;
      if (i + 1 >= argc) {
        std::fprintf(stderr, "a command needs a label and a program\n");
        return 2;
      }
      commands.push_back(Command{argv[i], nullptr, {}, {}, 0});
      if (i + 2 < argc && std::strcmp(argv[i + 1], "-C") == 0) {
        commands.back().directory = argv[i + 2];
        i += 2;
      }
      continue;
    }
    commands.back().argv.push_back(argv[i]);
  }
  for (Command& command : commands) {
    if (command.argv.empty()) {
      std::fprintf(stderr, "%s: no program to run\n", command.label.c_str());
      return 2;
    }
    command.argv.push_back(nullptr);
  }

  for (int run = 0; run < kWarmUpRuns + runs; ++run) {
    for (Command& command : commands) {
      if (!RunOnce(command, run >= kWarmUpRuns)) return 1;
    }
  }
  for (const Command& command : commands) {
    std::printf("%s\t%.3f\t%.3f\t%.3f\t%ld\n", command.label.c_str(), Quantile(command.wallMs, 0.5),
                Quantile(command.wallMs, 0.25), Quantile(command.wallMs, 0.75), command.peakKib);
  }
  return 0;
}
