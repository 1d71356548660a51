// The least a run can do: open one file, read it, write one file. The benchmarks measure
// the tool against this floor. With --replace the file is written as the tool writes its
// command file: into a new file beside it, renamed over the old one; --replace-flushed
// flushes the new file to the disk before the rename, as the tool writes its configuration
// file (and, until it was measured, wrote its command file).
//
//   bench_floor INPUT OUTPUT [--replace | --replace-flushed]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const bool flushed = argc == 4 && std::strcmp(argv[3], "--replace-flushed") == 0;
  const bool replace = flushed || (argc == 4 && std::strcmp(argv[3], "--replace") == 0);
  if (argc < 3 || argc > 4 || (argc == 4 && !replace)) return 2;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  char buffer[4096];
  size_t n = std::fread(buffer, 1, sizeof buffer, in);
  std::fclose(in);
  const std::string path = replace ? std::string(argv[2]) + ".new" : std::string(argv[2]);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 1;
  bool ok = std::fwrite(buffer, 1, n, out) == n;
  if (flushed) ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (replace) ok = ok && std::rename(path.c_str(), argv[2]) == 0;
  return ok ? 0 : 1;
}
