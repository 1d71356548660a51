// The least a run can do: open one file, read it, write one file. The benchmarks measure
// the tool against this floor. With --sync the written file is flushed to the disk before
// it is closed, as the tool does with its command file.
//
//   bench_floor INPUT OUTPUT [--sync]
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--sync") != 0)) return 2;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  char buffer[4096];
  size_t n = std::fread(buffer, 1, sizeof buffer, in);
  std::fclose(in);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  bool ok = std::fwrite(buffer, 1, n, out) == n;
  if (argc == 4) ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && ok;
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
