// Lookup of named settings in the system configuration file: a text file of two-line
// records
//     lead;section;tail
//     number;key;value-as-hex
// scanned from the top; the first record whose section, key or number fits is taken.
#ifndef KERBOLIN_SYSCONFIG_RECORD_FILE_H_
#define KERBOLIN_SYSCONFIG_RECORD_FILE_H_

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

// One record as the lookup cuts it. `hasNumber` is false for a second line without any
// ';': such a record has no number field and never fits by number.
struct SysRecord {
  int32_t number = 0;
  bool hasNumber = false;
  std::string section;
  std::string key;
  std::string value;  // the hex text as stored
};

// Reads the records of an open file as the lookup does: the first line of a record with
// at most 199 characters, the second with at most 399 (an over-long line is split, and the
// rest is read as the next line, which shifts the roles of all later lines), a CR directly
// before a LF read as part of the line end, and a line's text ending at its first zero
// byte. The file is read in binary mode; nothing is buffered beyond one line.
class SysRecordReader {
 public:
  explicit SysRecordReader(std::FILE* file) : file_(file) {}

  // Cuts the next record into `record`. Returns false at the end of the file, that is when
  // no second line can be read.
  bool Next(SysRecord* record);

  // Number of records read so far.
  int recordCount() const { return recordCount_; }

 private:
  // Reads at most `limit` - 1 characters, stopping after a line feed. Returns false when
  // nothing could be read.
  bool ReadLine(size_t limit, std::string* line);

  std::FILE* file_;
  int recordCount_ = 0;
};

// Scans the file from its current position for the first record that fits and returns
// its decrypted value, or the empty text when none fits. A record fits when its section
// equals `section`, or its key equals `key`, or it has a number and that number equals
// `number`.
std::string FindSysValue(std::FILE* file, std::string_view section, std::string_view key,
                         int32_t number);

// Looks up every key of `keys` in one scan from the file's current position: `values[i]`
// becomes what FindSysValue would return for `keys[i]` from that same position. The scan
// ends after the last record it needs, and one key schedule decrypts all the values.
// `values` must have as many places as `keys`.
void FindSysValues(std::FILE* file, std::string_view section,
                   std::span<const std::string_view> keys, int32_t number,
                   std::span<std::string> values);

// Opens `fileName`, looks up like FindSysValue and leaves the result in the run's
// `sysValue`. A file that cannot be read leaves it empty.
void GetSysIniValue(std::string_view section, std::string_view key, int32_t number,
                    const std::string& fileName);

// Opens `fileName` once and looks up every key of `keys` like FindSysValues. A file that
// cannot be read leaves every value empty.
void GetSysIniValues(std::string_view section, std::span<const std::string_view> keys,
                     int32_t number, const std::string& fileName, std::span<std::string> values);

#endif  // KERBOLIN_SYSCONFIG_RECORD_FILE_H_
