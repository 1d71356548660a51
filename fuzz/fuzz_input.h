// Cutting one fuzz input into the pieces a target needs. Pieces are separated by zero
// bytes, so that a seed file stays readable text; the last piece takes the rest.
#ifndef KERBOLIN_FUZZ_FUZZ_INPUT_H_
#define KERBOLIN_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // The text up to the next zero byte, which is consumed; the rest when there is none.
  std::string_view NextPiece() {
    size_t end = rest_.find('\0');
    std::string_view piece = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return piece;
  }

  // One byte, or 0 at the end of the input.
  uint8_t NextByte() {
    if (rest_.empty()) return 0;
    uint8_t byte = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  std::string_view Rest() {
    std::string_view rest = rest_;
    rest_ = std::string_view();
    return rest;
  }

  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// Shows a text with every byte outside printable ASCII as \xNN.
inline std::string Visible(std::string_view text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown;
}

// A broken promise of the code under test: the message goes to standard error and the
// process aborts, which the fuzzer records as a finding with the input that caused it.
#define FUZZ_CHECK(condition, message)                                  \
  do {                                                                  \
    if (!(condition)) {                                                 \
      std::fprintf(stderr, "FUZZ_CHECK failed: %s\n  %s\n", #condition, \
                   std::string(message).c_str());                       \
      std::abort();                                                     \
    }                                                                   \
  } while (0)

#endif  // KERBOLIN_FUZZ_FUZZ_INPUT_H_
