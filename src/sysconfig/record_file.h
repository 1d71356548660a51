// Lookup of named settings in the system configuration file: a text file of two-line
// records
//     lead;section;tail
//     number;key;value-as-hex
// scanned from the top; the first record whose section, key or number fits is taken.
#ifndef KERBOLIN_SYSCONFIG_RECORD_FILE_H_
#define KERBOLIN_SYSCONFIG_RECORD_FILE_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Line limits of a record, each counting the terminator of the line buffer the files were
// written for: a first line holds at most 199 characters, a second line at most 399, a line
// feed included. Lines that are to be read back whole keep one character free for it.
inline constexpr size_t kSysFirstLineLimit = 200;
inline constexpr size_t kSysSecondLineLimit = 400;
inline constexpr size_t kSysFirstLineMaxChars = kSysFirstLineLimit - 2;
inline constexpr size_t kSysSecondLineMaxChars = kSysSecondLineLimit - 2;
// A field holds 200 characters, so a value 12 blocks of 16 digits: 96 bytes of plaintext.
// Every reader with the format's fixed fields overruns them on a longer field, even while it
// only passes over the record.
inline constexpr size_t kSysFieldMaxChars = 200;
inline constexpr size_t kSysValueMaxBytes = 96;
// The settings a run looks up, in the order of the run.
inline constexpr std::string_view kSysSettingKeys[] = {"NET8", "SCHEMA", "LOGIN", "PASS",
                                                       "DB_SYSTEM"};

// Where one line of a record stands in the file and how its read ended. Offsets count
// bytes from the start of the file.
struct SysRecordLine {
  size_t start = 0;         // offset of the line's first byte
  size_t bytes = 0;         // bytes the read took, its line end included
  size_t lineEndBytes = 0;  // 2 for CR LF, 1 for LF, 0 when the read ended without one
  bool cutByLimit = false;  // the read stopped at the line limit: the rest is the next line
  bool zeroByte = false;    // the line holds a zero byte, which ends its text
};

// One record as the lookup cuts it. `hasNumber` is false for a second line without any
// ';': such a record has no number field and never fits by number. The line facts serve
// the tools that check and edit the file; the lookup does not need them.
struct SysRecord {
  int32_t number = 0;
  bool hasNumber = false;
  std::string section;
  std::string key;
  std::string value;  // the hex text as stored

  SysRecordLine firstLine;
  SysRecordLine secondLine;
  size_t valueStart = 0;  // offset of the value's first byte in the file
};

// The ways a record can fit a lookup; any one of them is enough.
enum SysRecordFit : unsigned {
  kFitsBySection = 1,
  kFitsByKey = 2,
  kFitsByNumber = 4,
};

// Reads the records of a file's content, held in memory, as the lookup does: the first line
// of a record with at most 199 characters, the second with at most 399 (an over-long line is
// split, and the rest is read as the next line, which shifts the roles of all later lines), a
// CR directly before a LF read as part of the line end, and a line's text ending at its first
// zero byte.
class SysRecordReader {
 public:
  // `bytes` must outlive the reader.
  explicit SysRecordReader(std::string_view bytes) : bytes_(bytes) {}

  // Cuts the next record into `record`. Returns false at the end of the file, that is when
  // no second line can be read.
  bool Next(SysRecord* record);

  // Number of records read so far.
  int recordCount() const { return recordCount_; }

  // After Next has returned false: whether the file ended with a first line that has no
  // second line, and where that line stands.
  bool endsWithUnpairedLine() const { return endsWithUnpairedLine_; }
  const SysRecordLine& unpairedLine() const { return unpairedLine_; }

 private:
  // Reads at most `limit` - 1 characters, stopping after a line feed. Returns false when
  // nothing could be read.
  bool ReadLine(size_t limit, std::string* line, SysRecordLine* facts);

  std::string_view bytes_;
  size_t offset_ = 0;  // bytes taken so far
  int recordCount_ = 0;
  bool endsWithUnpairedLine_ = false;
  SysRecordLine unpairedLine_;
};

// How `record` fits a lookup for `section`, `key` and `number`: a combination of the
// SysRecordFit flags, 0 when it does not fit.
unsigned SysRecordFits(const SysRecord& record, std::string_view section, std::string_view key,
                       int32_t number);

// Reads on from the reader's position to the first record that fits. Returns true and
// leaves that record in `taken`, or false when none fits.
bool FindSysRecord(SysRecordReader* reader, std::string_view section, std::string_view key,
                   int32_t number, SysRecord* taken);

// Looks up every key of `keys` in one pass of `reader`: `values[i]` becomes the decrypted
// value of the first record from the reader's position that fits `keys[i]`, or the empty
// text when none fits. A record fits when its section equals `section`, or its key equals
// the key, or it has a number and that number equals `number`. The pass ends after the last
// record it needs, and one key schedule decrypts all the values. `values` must have as many
// places as `keys`.
void FindSysValues(SysRecordReader* reader, std::string_view section,
                   std::span<const std::string_view> keys, int32_t number,
                   std::span<std::string> values);

// Reads `fileName`, looks up the one key like FindSysValues and leaves the result in the
// run's `sysValue`. A file that cannot be read leaves it empty.
void GetSysIniValue(std::string_view section, std::string_view key, int32_t number,
                    const std::string& fileName);

// Reads `fileName` once and looks up every key of `keys` like FindSysValues. A file that
// cannot be read leaves every value empty.
void GetSysIniValues(std::string_view section, std::span<const std::string_view> keys,
                     int32_t number, const std::string& fileName, std::span<std::string> values);

#endif  // KERBOLIN_SYSCONFIG_RECORD_FILE_H_
