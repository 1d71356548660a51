// Helpers shared by the unit and end-to-end tests: temporary folders, whole-file reads and
// writes, and running a program with a working directory of its own.
#ifndef KERBOLIN_TESTS_TEST_SUPPORT_H_
#define KERBOLIN_TESTS_TEST_SUPPORT_H_

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder below the system's temporary folder, removed with everything in it when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `bytes` to `path` exactly, creating missing parent folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The whole content of `path`, or the empty text when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

struct ProcessResult {
  // POSIX: the low 8 bits of the status, or -1000 when it did not exit normally.
  // Windows: the whole 32-bit exit code, as a job's %ERRORLEVEL% shows it.
  int exitStatus = -1000;
  std::string output;       // standard output
  std::string errors;       // standard error
  long peakMemoryKiB = -1;  // POSIX: the run's peak resident memory; -1 where unknown
};

// Runs `program` with `args` in `workDir`, `input` on its standard input (then its end),
// and collects its output and exit status.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workDir, const std::string& input = "");

#ifndef _WIN32
// In a forked child: replaces the process with `program` and `args`, or ends it with status
// 127 when that fails.
[[noreturn]] void ExecProgram(const std::string& program, const std::vector<std::string>& args);
#endif

#endif  // KERBOLIN_TESTS_TEST_SUPPORT_H_
