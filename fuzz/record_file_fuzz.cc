// The configuration record lookup over arbitrary file bytes and lookup arguments. Besides
// surviving any file, the lookup must read CR LF line ends like LF line ends: the file with
// every CR removed and the same file with a CR put before every LF give the same value.
//
// Input: section, zero byte, key, zero byte, number in decimal, zero byte, the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/text_helpers.h"
#include "fuzz_input.h"
#include "sysconfig/record_file.h"

namespace {

std::string LookUp(const std::string& fileBytes, std::string_view section, std::string_view key,
                   int32_t number) {
  // An empty file is a stream of zero bytes over a buffer of one.
  std::string buffer = fileBytes.empty() ? std::string(1, '\0') : fileBytes;
  std::FILE* file = fmemopen(buffer.data(), fileBytes.size(), "rb");
  FUZZ_CHECK(file != nullptr, "fmemopen failed");
  std::string value = FindSysValue(file, section, key, number);
  std::fclose(file);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string_view section = input.NextPiece();
  const std::string_view key = input.NextPiece();
  const int32_t number = ParseDecimal(input.NextPiece());
  const std::string_view file = input.Rest();

  LookUp(std::string(file), section, key, number);

  std::string lfOnly;
  std::string crLf;
  for (char c : file) {
    if (c == '\r') continue;
    if (c == '\n') crLf += '\r';
    lfOnly += c;
    crLf += c;
  }
  const std::string fromLf = LookUp(lfOnly, section, key, number);
  const std::string fromCrLf = LookUp(crLf, section, key, number);
  FUZZ_CHECK(fromLf == fromCrLf,
             "LF file gave '" + Visible(fromLf) + "', CR LF file '" + Visible(fromCrLf) + "'");
  return 0;
}
