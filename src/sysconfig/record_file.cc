// The lookup in the system configuration file: a line reader with the file's own limits,
// the field cutter, and the scan for the first record that fits.
#include "sysconfig/record_file.h"

#include <algorithm>
#include <vector>

#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "platform/file_names.h"
#include "platform/secure_wipe.h"
#include "sysconfig/value_cipher.h"

bool SysRecordReader::ReadLine(size_t limit, std::string* line, SysRecordLine* facts) {
  *facts = SysRecordLine();
  facts->start = offset_;
  line->clear();
  if (offset_ >= bytes_.size()) return false;
  const std::string_view rest = bytes_.substr(offset_);
  const size_t most = limit - 1;
  // The line ends at its first LF if that is within `most` characters; a CR LF counts as
  // one character, so its LF may stand one byte further. Otherwise the read stops after
  // `most` bytes, none of them a LF, and a CR among them is an ordinary character.
  size_t length = std::min(rest.size(), most);
  const size_t lf = rest.substr(0, most + 1).find('\n');
  if (lf != std::string_view::npos) {
    const bool crlf = lf > 0 && rest[lf - 1] == '\r';
    if (lf + (crlf ? 0 : 1) <= most) {
      length = lf + 1;
      facts->lineEndBytes = crlf ? 2 : 1;
    }
  }
  line->assign(rest.data(), length);
  if (facts->lineEndBytes == 2) line->erase(line->size() - 2, 1);
  offset_ += length;
  facts->bytes = length;
  facts->cutByLimit = facts->lineEndBytes == 0 && line->size() + 1 >= limit;
  const size_t zero = line->find('\0');
  if (zero != std::string::npos) {
    line->resize(zero);
    facts->zeroByte = true;
  }
  return true;
}

bool SysRecordReader::Next(SysRecord* record) {
  std::string first;
  std::string second;
  SysRecordLine firstFacts;
  SysRecordLine secondFacts;
  // A failed first read needs no check: the second read then fails as well.
  const bool readFirst = ReadLine(kSysFirstLineLimit, &first, &firstFacts);
  if (!ReadLine(kSysSecondLineLimit, &second, &secondFacts)) {
    endsWithUnpairedLine_ = readFirst;
    unpairedLine_ = firstFacts;
    return false;
  }
  ++recordCount_;

  *record = SysRecord();
  record->firstLine = firstFacts;
  record->secondLine = secondFacts;
  // Where a line has a single ';', the second ';' found is that same one, so the field
  // between them gets a negative length and stays empty. Two adjacent ';' give a length
  // of 0, which cuts the rest of the line, line feed included; records written so have
  // always been read that way.
  const int32_t p1 = FindCharPos(first, ';', 1);
  const int32_t p2 = FindCharPos(first, ';', 2);
  SubString(first, p1 + 1, p2 - p1 - 1, record->section);

  const int32_t q1 = FindCharPos(second, ';', 1);
  const int32_t q2 = FindCharPos(second, ';', 2);
  const int32_t n = FindCharPos(second, '\n', 1);
  if (q1 >= 0) {
    // With q1 = 0 the cut takes the whole line, which begins with ';' and reads as 0.
    std::string numberText;
    SubString(second, 0, q1, numberText);
    record->number = ParseDecimal(numberText);
    record->hasNumber = true;
  }
  SubString(second, q1 + 1, q2 - q1 - 1, record->key);
  // A line without a line feed (cut off by the limit, or the file's last line) gives a
  // negative length: the value stays empty.
  SubString(second, q2 + 1, n - q2 - 1, record->value);
  // Positions in the line text are positions in the file: a CR LF can only end the line.
  record->valueStart = secondFacts.start + static_cast<size_t>(q2 + 1);
  return true;
}

unsigned SysRecordFits(const SysRecord& record, std::string_view section, std::string_view key,
                       int32_t number) {
  unsigned fits = 0;
  if (TextEquals(record.section, section)) fits |= kFitsBySection;
  if (TextEquals(record.key, key)) fits |= kFitsByKey;
  if (record.hasNumber && record.number == number) fits |= kFitsByNumber;
  return fits;
}

bool FindSysRecord(SysRecordReader* reader, std::string_view section, std::string_view key,
                   int32_t number, SysRecord* taken) {
  while (reader->Next(taken)) {
    if (SysRecordFits(*taken, section, key, number) != 0) return true;
  }
  *taken = SysRecord();
  return false;
}

void FindSysValues(SysRecordReader* reader, std::string_view section,
                   std::span<const std::string_view> keys, int32_t number,
                   std::span<std::string> values) {
  std::vector<std::string> hexTexts(keys.size());
  std::vector<bool> taken(keys.size(), false);
  size_t missing = keys.size();
  SysRecord record;
  while (missing > 0 && reader->Next(&record)) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (taken[i] || SysRecordFits(record, section, keys[i], number) == 0) continue;
      hexTexts[i] = record.value;
      taken[i] = true;
      --missing;
    }
  }
  const std::vector<std::string_view> hexViews(hexTexts.begin(), hexTexts.end());
  DecryptHexValues(hexViews, kConfigKey, values);
}

void GetSysIniValue(std::string_view section, std::string_view key, int32_t number,
                    const std::string& fileName) {
  GetSysIniValues(section, std::span<const std::string_view>(&key, 1), number, fileName,
                  std::span<std::string>(&runState.sysValue, 1));
}

void GetSysIniValues(std::string_view section, std::span<const std::string_view> keys,
                     int32_t number, const std::string& fileName, std::span<std::string> values) {
  for (std::string& value : values) SecureWipe(&value);
  // The file is read whole and cut in memory: one read instead of a call per byte.
  std::string content;
  if (!ReadRegularFile(fileName, &content)) return;
  SysRecordReader reader{std::string_view(content)};
  FindSysValues(&reader, section, keys, number, values);
}
