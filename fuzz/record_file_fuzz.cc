// The configuration record lookup over arbitrary file bytes and lookup arguments. Besides
// surviving any file, it is held to three second opinions:
//  - the reader of an open file and the reader of the file's content in memory give the
//    same records, line facts included;
//  - the one-pass lookup of several keys gives for each key what the lookup of that key
//    alone gives;
//  - CR LF line ends read like LF line ends: the file with every CR removed and the same
//    file with a CR put before every LF give the same value.
//
// Input: section, zero byte, key, zero byte, number in decimal, zero byte, the file.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/text_helpers.h"
#include "fuzz_input.h"
#include "sysconfig/record_file.h"

namespace {

// A stream over `bytes`, which must outlive it; an empty file is a stream of zero bytes
// over a buffer of one.
std::FILE* OpenBytes(std::string& bytes) {
  if (bytes.empty()) bytes.reserve(1);
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
  FUZZ_CHECK(file != nullptr, "fmemopen failed");
  return file;
}

std::string LookUp(std::string fileBytes, std::string_view section, std::string_view key,
                   int32_t number) {
  std::FILE* file = OpenBytes(fileBytes);
  std::string value = FindSysValue(file, section, key, number);
  std::fclose(file);
  return value;
}

std::string Describe(const SysRecordLine& line) {
  return std::to_string(line.start) + "+" + std::to_string(line.bytes) + " end " +
         std::to_string(line.lineEndBytes) + (line.cutByLimit ? " cut" : "") +
         (line.zeroByte ? " zero" : "");
}

std::string Describe(const SysRecord& record) {
  return "[" + Visible(record.section) + "] " + std::to_string(record.number) +
         (record.hasNumber ? "" : "(none)") + " '" + Visible(record.key) + "' = '" +
         Visible(record.value) + "' @" + std::to_string(record.valueStart) + " lines " +
         Describe(record.firstLine) + ", " + Describe(record.secondLine);
}

bool SameLine(const SysRecordLine& a, const SysRecordLine& b) {
  return a.start == b.start && a.bytes == b.bytes && a.lineEndBytes == b.lineEndBytes &&
         a.cutByLimit == b.cutByLimit && a.zeroByte == b.zeroByte;
}

bool SameRecord(const SysRecord& a, const SysRecord& b) {
  return a.number == b.number && a.hasNumber == b.hasNumber && a.section == b.section &&
         a.key == b.key && a.value == b.value && a.valueStart == b.valueStart &&
         SameLine(a.firstLine, b.firstLine) && SameLine(a.secondLine, b.secondLine);
}

void CompareReaders(std::string fileBytes) {
  std::string bytes = fileBytes;
  std::FILE* file = OpenBytes(bytes);
  SysRecordReader fromFile(file);
  SysRecordReader inMemory{std::string_view(fileBytes)};
  for (;;) {
    SysRecord a;
    SysRecord b;
    const bool moreA = fromFile.Next(&a);
    const bool moreB = inMemory.Next(&b);
    FUZZ_CHECK(moreA == moreB, "record " + std::to_string(fromFile.recordCount()) +
                                   ": the file reader " + (moreA ? "goes on" : "ends"));
    if (!moreA) break;
    FUZZ_CHECK(SameRecord(a, b), "record " + std::to_string(fromFile.recordCount()) + ": file " +
                                     Describe(a) + "; memory " + Describe(b));
  }
  FUZZ_CHECK(fromFile.recordCount() == inMemory.recordCount(), "record counts differ");
  FUZZ_CHECK(fromFile.endsWithUnpairedLine() == inMemory.endsWithUnpairedLine(),
             "unpaired last line seen by one reader only");
  if (fromFile.endsWithUnpairedLine()) {
    FUZZ_CHECK(SameLine(fromFile.unpairedLine(), inMemory.unpairedLine()),
               Describe(fromFile.unpairedLine()) + " vs " + Describe(inMemory.unpairedLine()));
  }
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string_view section = input.NextPiece();
  const std::string_view key = input.NextPiece();
  const int32_t number = ParseDecimal(input.NextPiece());
  const std::string file(input.Rest());

  CompareReaders(file);

  const std::array<std::string_view, 6> keys = {key,     "NET8", "SCHEMA",
                                                "LOGIN", "PASS", "DB_SYSTEM"};
  std::array<std::string, keys.size()> together;
  SysRecordReader reader{std::string_view(file)};
  FindSysValues(&reader, section, keys, number, together);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string alone = LookUp(file, section, keys[i], number);
    FUZZ_CHECK(together[i] == alone, "key '" + Visible(keys[i]) + "': together '" +
                                         Visible(together[i]) + "', alone '" + Visible(alone) +
                                         "'");
  }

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
