// Choosing the backend for a service name by its prefix.
#include <string_view>

#include "db/db_backend.h"
#include "db/sqlca.h"
#include "platform/secure_wipe.h"
#ifdef KERBOLIN_WITH_ODBC
#include "db/odbc_backend.h"
#endif
#ifdef KERBOLIN_WITH_SQLITE
#include "db/sqlite_backend.h"
#endif

namespace {

using BackendOpener = int32_t (*)(const ConnectTarget&, std::unique_ptr<DbConnection>*,
                                  std::string*);

struct BackendEntry {
  std::string_view prefix;  // removed from the service name before the backend sees it
  BackendOpener open;
};

constexpr BackendEntry kBackends[] = {
#ifdef KERBOLIN_WITH_SQLITE
    {"sqlite:", OpenSqliteConnection},
#endif
#ifdef KERBOLIN_WITH_ODBC
    // A name without a prefix of its own is a data source name: installations whose NET8
    // names a server keep working once a data source of that name is set up.
    {"odbc:", OpenOdbcConnection},
    {"", OpenOdbcConnection},
#endif
    {"", nullptr},  // keeps the table non-empty in every build
};

}  // namespace

int32_t OpenDbConnection(const ConnectTarget& target, std::unique_ptr<DbConnection>* connection,
                         std::string* errorText) {
  for (const BackendEntry& entry : kBackends) {
    if (entry.open == nullptr || target.service.compare(0, entry.prefix.size(), entry.prefix) != 0)
      continue;
    ConnectTarget stripped = target;
    stripped.service.erase(0, entry.prefix.size());
    const int32_t status = entry.open(stripped, connection, errorText);
    SecureWipe(&stripped.password);
    return status;
  }
  *errorText = "Kein Datenbankzugang kennt den Dienstnamen '" + target.service + "'";
  return kSqlUnknownService;
}
