// Temporary folders and a small process runner for the tests (Windows).
#include <windows.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/wide_text.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> tempCounter{0};

// One argument quoted so that the C runtime's splitting of the command line gives it back
// unchanged: backslashes count only before a quote, where each one is doubled.
std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

// Closes a handle when it goes; tolerates the two "no handle" values.
struct HandleCloser {
  HANDLE handle = nullptr;
  ~HandleCloser() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// The command line that starts `program` with `args`.
std::string CommandLineFor(const std::string& program, const std::vector<std::string>& args) {
  std::string line = QuoteArgument(program);
  for (const std::string& arg : args) line += " " + QuoteArgument(arg);
  return line;
}

}  // namespace

TempDir::TempDir() {
  fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    fs::path candidate = base / ("kerbolin-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(tempCounter++));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& workDir, const std::string& input) {
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HandleCloser readOut, writeOut, errorOut, readIn, writeIn;
  // The input pipe holds all of the input, so writing it before reading the output cannot
  // stall.
  if (!CreatePipe(&readOut.handle, &writeOut.handle, &inherit, 0) ||
      !CreatePipe(&readIn.handle, &writeIn.handle, &inherit,
                  static_cast<DWORD>(input.size() + 4096))) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(readOut.handle, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(writeIn.handle, HANDLE_FLAG_INHERIT, 0);

  // Standard error goes to a file so that neither pipe can fill up and stall the child.
  fs::path errorFile =
      fs::temp_directory_path() / ("kerbolin-stderr-" + std::to_string(GetCurrentProcessId()) +
                                   "-" + std::to_string(tempCounter++) + ".txt");
  errorOut.handle = CreateFileW(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (errorOut.handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open the child's standard error file");
  }

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readIn.handle;
  startup.hStdOutput = writeOut.handle;
  startup.hStdError = errorOut.handle;
  PROCESS_INFORMATION process = {};
  // Program and arguments are UTF-8 and go to the child as UTF-16, as a job's would.
  std::wstring commandLine, programName;
  if (!Utf8ToWide(CommandLineFor(program, args), &commandLine) ||
      !Utf8ToWide(program, &programName)) {
    throw std::runtime_error("the command line is no UTF-8");
  }
  if (!CreateProcessW(programName.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      workDir.c_str(), &startup, &process)) {
    throw std::runtime_error("cannot start " + program + ", error " +
                             std::to_string(GetLastError()));
  }
  HandleCloser processHandle{process.hProcess}, threadHandle{process.hThread};
  // Our copies of the child's ends go, so that the pipe reports its end when the child's do.
  CloseHandle(writeOut.handle);
  writeOut.handle = nullptr;
  CloseHandle(errorOut.handle);
  errorOut.handle = nullptr;
  CloseHandle(readIn.handle);
  readIn.handle = nullptr;
  for (size_t done = 0; done < input.size();) {
    DWORD n = 0;
    if (!WriteFile(writeIn.handle, input.data() + done, static_cast<DWORD>(input.size() - done), &n,
                   nullptr) ||
        n == 0) {
      break;
    }
    done += n;
  }
  CloseHandle(writeIn.handle);
  writeIn.handle = nullptr;

  ProcessResult result;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(readOut.handle, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    result.output.append(buffer, n);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  if (GetExitCodeProcess(process.hProcess, &exitCode)) {
    result.exitStatus = static_cast<int>(exitCode);
  }
  result.errors = ReadFile(errorFile);
  std::error_code ignored;
  fs::remove(errorFile, ignored);
  return result;
}
