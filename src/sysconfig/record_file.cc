// The lookup in the system configuration file: a line reader with the file's own limits,
// the field cutter, and the scan for the first record that fits.
#include "sysconfig/record_file.h"

#include <memory>
#include <vector>

#include "driver/run_state.h"
#include "driver/text_helpers.h"
#include "platform/secure_wipe.h"
#include "sysconfig/value_cipher.h"

namespace {

// Line limits of a record, each counting the terminator of the line buffer the files were
// written for: a first line holds at most 199 characters, a second line at most 399.
constexpr size_t kFirstLineLimit = 200;
constexpr size_t kSecondLineLimit = 400;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool SysRecordReader::ReadLine(size_t limit, std::string* line) {
  // fgets reads as the lines were always read: at most limit - 1 characters, up to and
  // including a line feed. It puts its terminator into the buffer's last place only when
  // the read filled the buffer; the mark there tells whether it did.
  char buffer[kSecondLineLimit];
  buffer[limit - 1] = 1;
  if (std::fgets(buffer, static_cast<int>(limit), file_) == nullptr) {
    line->clear();
    return false;
  }
  const bool filled = buffer[limit - 1] == '\0';
  // The line is a zero-terminated text: whatever follows a zero byte was read but is not
  // part of it.
  line->assign(buffer);

  // The files come from Windows machines: CR LF is a line end like LF and takes only the
  // one place of the LF. A CR before anything else is an ordinary character. A CR in the
  // last place may have its LF still unread.
  if (filled && buffer[limit - 2] == '\r') {
    const int next = std::getc(file_);
    if (next == '\n') {
      if (line->size() == limit - 1) line->back() = '\n';
    } else if (next != EOF) {
      std::ungetc(next, file_);
    }
  } else if (line->size() >= 2 && line->compare(line->size() - 2, 2, "\r\n") == 0) {
    line->erase(line->size() - 2, 1);
  }
  return true;
}

bool SysRecordReader::Next(SysRecord* record) {
  std::string first;
  std::string second;
  // A failed first read needs no check: the second read then fails as well.
  ReadLine(kFirstLineLimit, &first);
  if (!ReadLine(kSecondLineLimit, &second)) return false;
  ++recordCount_;

  *record = SysRecord();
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
  return true;
}

std::string FindSysValue(std::FILE* file, std::string_view section, std::string_view key,
                         int32_t number) {
  std::string value;
  FindSysValues(file, section, {&key, 1}, number, {&value, 1});
  return value;
}

void FindSysValues(std::FILE* file, std::string_view section,
                   std::span<const std::string_view> keys, int32_t number,
                   std::span<std::string> values) {
  std::vector<std::string> hexTexts(keys.size());
  std::vector<bool> taken(keys.size(), false);
  size_t missing = keys.size();
  SysRecordReader reader(file);
  SysRecord record;
  while (missing > 0 && reader.Next(&record)) {
    // A record that fits by section or number fits every lookup still open.
    const bool fitsAll =
        TextEquals(record.section, section) || (record.hasNumber && record.number == number);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (taken[i] || !(fitsAll || TextEquals(record.key, keys[i]))) continue;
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
  SecureWipe(&runState.sysValue);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) return;
  runState.sysValue = FindSysValue(file.get(), section, key, number);
}

void GetSysIniValues(std::string_view section, std::span<const std::string_view> keys,
                     int32_t number, const std::string& fileName, std::span<std::string> values) {
  for (std::string& value : values) SecureWipe(&value);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) return;
  FindSysValues(file.get(), section, keys, number, values);
}
