// What every backend shares: the connect text's parts, the schema rules of database files,
// and the filling of item buffers.
#include "db/db_backend.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "db/sqlca.h"
#include "db/sqlhlp.h"
#include "driver/text_helpers.h"
#include "platform/file_names.h"

// Splits at the first '/' and the last '@', taking the service only from an '@' behind the slash.
// For "scott/tiger@orcl", slash = 5 and at = 11, so service = "orcl", user = "scott" and password
// = "tiger". For "a@b/c", the '@' lies before the slash, so there is no service, user = "a@b" and
// password = "c".
ConnectTarget SplitConnectText(const std::string& connectText) {
  ConnectTarget target;
  const size_t slash = connectText.find('/');
  const size_t at = connectText.rfind('@');
  // The parts are copied straight into their places: no other copy holds the password.
  size_t credentialsEnd = connectText.size();
  if (at != std::string::npos && (slash == std::string::npos || at > slash)) {
    target.service.assign(connectText, at + 1);
    credentialsEnd = at;
  }
  // A missing slash is npos, which is never below credentialsEnd, so the whole credential part
  // becomes the user and the password stays empty.
  if (slash < credentialsEnd) {
    target.user.assign(connectText, 0, slash);
    target.password.assign(connectText, slash + 1, credentialsEnd - slash - 1);
  } else {
    target.user.assign(connectText, 0, credentialsEnd);
  }
  return target;
}

bool IsDatabaseFileSchema(const std::string& schema, const std::string& databasePath) {
  // stem() drops only the last extension, so "firma.db" becomes "firma". An empty stem matches no
  // schema, which leaves only MAIN.
  const std::string file = Utf8FromPath(PathFromUtf8(databasePath).stem());
  return EqualsIgnoringCase(schema, "MAIN") || (!file.empty() && EqualsIgnoringCase(schema, file));
}

int32_t DbConnection::FailUnknownSchema(const std::string& schema) {
  return Fail(kSqlUnknownSchema, "unbekanntes Schema '" + schema + "'");
}

int32_t DbConnection::FailTooManyItems() {
  return Fail(kSqlTooManyItems,
              "mehr als " + std::to_string(kMaxFields) + " Elemente in der Select-Liste");
}

int32_t DbConnection::StoreItem(const SelectDescriptor& descriptor, int i, const char* text,
                                size_t length, bool cut) {
  char* buffer = descriptor.V[i];
  // Clamping keeps a negative L or one above kSlotBytes from writing outside the slot.
  const size_t size = static_cast<size_t>(std::clamp(descriptor.L[i], 0, kSlotBytes));
  if (buffer == nullptr) return kSqlOk;
  std::memset(buffer, ' ', size);
  if (text == nullptr) return kSqlOk;
  const std::string_view value(text, length);
  // Keeps at most kSlotChars whole characters, cut further to the clamped buffer size. A value
  // that is cut, or longer than what was kept, fails with its first part already stored.
  const size_t kept = std::min(CharPrefixBytes(value, kSlotChars), size);
  std::memcpy(buffer, text, kept);
  if (!cut && kept == length) return kSqlOk;
  return Fail(kSqlValueTooLong, "Wert von Element " + std::to_string(i + 1) + " laenger als " +
                                    std::to_string(kSlotChars) + " Zeichen");
}
