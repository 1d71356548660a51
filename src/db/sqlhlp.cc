// The database session: connect, then make the configured schema current.
#include "db/sqlhlp.h"

#include <atomic>
#include <memory>

#include "db/db_backend.h"
#include "db/sqlca.h"
#include "platform/secure_wipe.h"

namespace {

std::unique_ptr<DbConnection> session;
// The open session as another thread may see it: set once the session is complete.
std::atomic<DbConnection*> cancelTarget{nullptr};
std::chrono::steady_clock::time_point statementDeadline =
    std::chrono::steady_clock::time_point::max();

}  // namespace

int32_t dbConnect(const std::string& login, const std::string& pass, const std::string& net8,
                  const std::string& schema) {
  cancelTarget.store(nullptr);
  // Built in one buffer of the right size, so that no copy of the password is left behind.
  std::string connectText;
  connectText.reserve(login.size() + pass.size() + net8.size() + 2);
  connectText.append(login).append("/").append(pass).append("@").append(net8);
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
  session->SetStatementDeadline(statementDeadline);
  cancelTarget.store(session.get());
  status = session->SetCurrentSchema(schema);
  runState.sqlDialect = session->Dialect();
  return SetSqlca(status, session->errorText());
}

DbConnection* CurrentConnection() { return session.get(); }

void SetStatementDeadline(std::chrono::steady_clock::time_point deadline) {
  statementDeadline = deadline;
}

void CancelRunningStatement() {
  if (DbConnection* connection = cancelTarget.load()) connection->CancelRunningStatement();
}
