// Running the real program under injected faults: standard output closed or broken, another
// user's rights, a file size limit, and a deadline after which the run counts as hung.
#ifndef KERBOLIN_TESTS_FAULTS_FAULT_RUNNER_H_
#define KERBOLIN_TESTS_FAULTS_FAULT_RUNNER_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/installation.h"

enum class StdoutFault {
  kNone,        // a pipe the runner reads
  kClosed,      // file descriptor 1 closed, as by ">&-"
  kDeviceFull,  // every write fails with "no space left on device"
  kBrokenPipe,  // a pipe whose reader has gone: writes raise SIGPIPE
};

// The section most fault cases run, and the command files before and after a good run.
inline constexpr char kQuerySection[] =
    "[Q]\n"
    "SQL001=SELECT name, city FROM customers WHERE id = $parm01\n"
    "FELD01=NAME\nFTYP01=CHAR\n"
    "FELD02=CITY\nFTYP02=CHAR\n";
inline constexpr char kOldCmdFile[] = "@echo off\r\nset NAME=ALT\r\n";
inline constexpr char kNewCmdFile[] = "@echo off\r\nset NAME=TEST AG\r\nset CITY=Berlin\r\n";

struct FaultOptions {
  StdoutFault stdoutFault = StdoutFault::kNone;
  // Runs as this user when the tests run as root, where file rights do not stop a read.
  bool asUnprivilegedUser = false;
  // Bytes a file written by the run may grow to; negative for no limit.
  long fileSizeLimit = -1;
  // A run still going after this long is killed and reported as hung.
  double deadlineSeconds = 60;
  // The program to run; empty for the program under test.
  std::string program;
};

struct FaultResult {
  int exitStatus = -1000;  // low 8 bits, or -1000 when the run did not exit by itself
  int signal = 0;          // the signal that ended the run, if one did
  bool hung = false;       // killed at the deadline
  double seconds = 0;      // how long the run took
  std::string output;      // standard output, when the runner reads it
  std::string errors;      // standard error
};

// Runs the program under test in the installation's working directory.
FaultResult RunWithFault(const Installation& install, const std::vector<std::string>& args,
                         const FaultOptions& options);

// The user a run with `asUnprivilegedUser` takes, and whether this process can switch to it.
// When the tests do not run as root, runs keep the tests' own user, whom file rights stop.
bool CanRunUnprivileged(std::string* whyNot);

// Opens the installation to the unprivileged user: folders can be entered and listed,
// files read, and the working directory written.
void OpenToUnprivilegedUser(const Installation& install);

// Names of files in `folder` that a run left behind while writing the command file.
std::vector<std::string> LeftoverTemporaryFiles(const std::filesystem::path& folder);

#endif  // KERBOLIN_TESTS_FAULTS_FAULT_RUNNER_H_
