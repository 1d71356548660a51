// Temporary folders and a small process runner for the tests (POSIX).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "test_support.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kerbolin-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

namespace {

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir, const std::string& input) {
  // Standard error goes to a file so that neither pipe can fill up and stall the child.
  fs::path errorFile =
      fs::temp_directory_path() / ("kerbolin-stderr-" + std::to_string(getpid()) + ".txt");
  int outPipe[2];
  int inPipe[2];
  if (pipe(outPipe) != 0 || pipe(inPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child == 0) {
    if (chdir(workDir.c_str()) != 0) _exit(126);
    int errFd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    if (errFd >= 0) dup2(errFd, 2);
    close(outPipe[0]);
    close(inPipe[1]);
    ExecProgram(program, args);
  }
  close(outPipe[1]);
  close(inPipe[0]);
  // The inputs are small enough for the pipe's buffer, so writing all before reading the
  // output cannot stall. A child that has already ended must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  for (size_t done = 0; done < input.size();) {
    ssize_t n = write(inPipe[1], input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(inPipe[1]);
  ProcessResult result;
  result.output = Drain(outPipe[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.peakMemoryKiB = usage.ru_maxrss;
  result.errors = ReadFile(errorFile);
  fs::remove(errorFile);
  return result;
}

void ExecProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}
