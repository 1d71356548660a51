// The database session: connect, then make the configured schema current.
#include "db/sqlhlp.h"

#include <memory>

#include "db/db_backend.h"
#include "db/sqlca.h"
#include "platform/secure_wipe.h"

namespace {

std::unique_ptr<DbConnection> session;

}  // namespace

int32_t dbConnect(const std::string& login, const std::string& pass, const std::string& net8,
                  const std::string& schema) {
  std::string connectText = login + "/" + pass + "@" + net8;
  ConnectTarget target = SplitConnectText(connectText);
  target.schema = schema;
  SecureWipe(&connectText);
  std::string errorText;
  int32_t status = OpenDbConnection(target, &session, &errorText);
  SecureWipe(&target.password);
  if (status != kSqlOk) {
    session.reset();
    return SetSqlca(status, errorText);
  }
  status = session->ExecuteSchemaStatement(kSchemaStatement + schema);
  return SetSqlca(status, session->errorText());
}

DbConnection* CurrentConnection() { return session.get(); }
