// The configuration record lookup over arbitrary file bytes and lookup arguments. Besides
// surviving any file, it is held to three second opinions:
//  - the reader cuts the same lines as a model that reads a byte at a time, line facts
//    included;
//  - the one-pass lookup of several keys gives for each key what the lookup of that key
//    alone gives;
//  - CR LF line ends read like LF line ends: the file with every CR removed and the same
//    file with a CR put before every LF give the same value.
//
// Input: section, zero byte, key, zero byte, number in decimal, zero byte, the file.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "driver/text_helpers.h"
#include "fuzz_input.h"
#include "sysconfig/record_file.h"

namespace {

std::string LookUp(std::string_view fileBytes, std::string_view section, std::string_view key,
                   int32_t number) {
  SysRecordReader reader(fileBytes);
  std::array<std::string, 1> value;
  FindSysValues(&reader, section, std::span<const std::string_view>(&key, 1), number, value);
  return value[0];
}

// The line reader as the files were first read: a byte at a time into a buffer of `limit`
// places, a CR LF taking the one place of its LF, the text ending at a zero byte. The
// reader must cut every file into the same lines.
class ModelLines {
 public:
  explicit ModelLines(std::string_view bytes) : bytes_(bytes) {}

  bool Read(size_t limit, std::string* line, SysRecordLine* facts) {
    *facts = SysRecordLine();
    facts->start = offset_;
    line->clear();
    bool readAny = false;
    while (line->size() + 1 < limit && offset_ < bytes_.size()) {
      char c = bytes_[offset_++];
      readAny = true;
      if (c == '\r' && offset_ < bytes_.size() && bytes_[offset_] == '\n') {
        ++offset_;
        c = '\n';
        facts->lineEndBytes = 2;
      }
      line->push_back(c);
      if (c == '\n') {
        if (facts->lineEndBytes == 0) facts->lineEndBytes = 1;
        break;
      }
    }
    facts->bytes = offset_ - facts->start;
    facts->cutByLimit = facts->lineEndBytes == 0 && line->size() + 1 >= limit;
    const size_t zero = line->find('\0');
    if (zero != std::string::npos) {
      line->resize(zero);
      facts->zeroByte = true;
    }
    return readAny;
  }

 private:
  std::string_view bytes_;
  size_t offset_ = 0;
};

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

void CompareWithModel(std::string_view fileBytes) {
  SysRecordReader reader(fileBytes);
  ModelLines model(fileBytes);
  for (;;) {
    SysRecord record;
    const bool more = reader.Next(&record);
    std::string first;
    std::string second;
    SysRecordLine firstFacts;
    SysRecordLine secondFacts;
    const bool readFirst = model.Read(kSysFirstLineLimit, &first, &firstFacts);
    const bool modelMore = model.Read(kSysSecondLineLimit, &second, &secondFacts);
    const std::string where = "record " + std::to_string(reader.recordCount());
    FUZZ_CHECK(more == modelMore, where + ": the reader " + (more ? "goes on" : "ends"));
    if (!more) {
      FUZZ_CHECK(reader.endsWithUnpairedLine() == readFirst,
                 "unpaired last line seen by one reader only");
      if (readFirst) {
        FUZZ_CHECK(SameLine(reader.unpairedLine(), firstFacts),
                   Describe(reader.unpairedLine()) + " vs " + Describe(firstFacts));
      }
      break;
    }
    FUZZ_CHECK(SameLine(record.firstLine, firstFacts) && SameLine(record.secondLine, secondFacts),
               where + ": " + Describe(record) + "; model lines " + Describe(firstFacts) + ", " +
                   Describe(secondFacts));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const std::string_view section = input.NextPiece();
  const std::string_view key = input.NextPiece();
  const int32_t number = ParseDecimal(input.NextPiece());
  const std::string file(input.Rest());

  CompareWithModel(file);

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
