// Counts what a program sent to a server, from `strace -f -o TRACE -e trace=connect,close,
// send,sendto,sendmsg,write,writev,recv,recvfrom,recvmsg,read`:
//   bench_count_messages TRACE PORT
// prints "MESSAGES ROUND_TRIPS". Every send call on a socket connected to PORT is one
// message (several protocol messages handed to the system in one call count once); a round
// trip is a send followed by a successful read on such a socket, the times the program
// waited for an answer.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

namespace {

// The call's name and its first argument (a descriptor) in "name(fd, ...) = result".
bool SplitCall(std::string_view line, std::string_view* name, std::string_view* firstArg) {
  const size_t open = line.find('(');
  if (open == std::string_view::npos) return false;
  *name = line.substr(0, open);
  const size_t end = line.find_first_of(",)", open + 1);
  if (end == std::string_view::npos) return false;
  *firstArg = line.substr(open + 1, end - open - 1);
  return true;
}

// The number after the last "= " of the line, the call's result; -1 when there is none.
long Result(std::string_view line) {
  const size_t at = line.rfind("= ");
  if (at == std::string_view::npos) return -1;
  return std::strtol(std::string(line.substr(at + 2)).c_str(), nullptr, 10);
}

bool IsSend(std::string_view name) {
  return name == "send" || name == "sendto" || name == "sendmsg" || name == "write" ||
         name == "writev";
}

bool IsReceive(std::string_view name) {
  return name == "recv" || name == "recvfrom" || name == "recvmsg" || name == "read";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_count_messages TRACE PORT\n");
    return 2;
  }
  std::ifstream trace(argv[1]);
  if (!trace) {
    std::fprintf(stderr, "bench_count_messages: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string port = "sin_port=htons(" + std::string(argv[2]) + ")";
  // Descriptors connected to the port. A program's threads share them, so they are not
  // told apart by the thread that strace names first on each line.
  std::set<std::string> sockets;
  long messages = 0;
  long roundTrips = 0;
  bool sent = false;
  std::string raw;
  while (std::getline(trace, raw)) {
    // "TID call(...) = result"
    const size_t blank = raw.find(' ');
    if (blank == std::string::npos) continue;
    std::string_view line(raw);
    line.remove_prefix(raw.find_first_not_of(' ', blank));
    std::string_view name;
    std::string_view fd;
    if (!SplitCall(line, &name, &fd)) continue;
    const std::string socket(fd);
    if (name == "connect") {
      if (line.find(port) != std::string_view::npos) sockets.insert(socket);
    } else if (name == "close") {
      sockets.erase(socket);
    } else if (sockets.count(socket) != 0) {
      if (IsSend(name)) {
        ++messages;
        sent = true;
      } else if (IsReceive(name) && sent && Result(line) > 0) {
        ++roundTrips;
        sent = false;
      }
    }
  }
  std::cout << messages << ' ' << roundTrips << '\n';
  return 0;
}
