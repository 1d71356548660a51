// The dynamic query over the session's backend.
#include "db/kerbolin_sql.h"

#include <memory>

#include "db/db_backend.h"
#include "db/sqlca.h"
#include "db/sqlhlp.h"

namespace {

// These are shared by the three cursor calls. CursorOpen rebuilds both, and every slot i begins at
// byte i * kSlotBytes of columnArea.
std::array<char, kRowBytes> columnArea;
std::unique_ptr<SelectDescriptor> descriptor;

constexpr int16_t kCharacterType = 1;

int32_t NotConnected() { return SetSqlca(kSqlNotConnected, "keine Datenbanksitzung"); }

}  // namespace

int32_t CursorOpen(const std::string& statement) {
  // Zeroed first, so a fetch that finds no row leaves zero bytes in every slot.
  columnArea.fill('\0');
  descriptor = std::make_unique<SelectDescriptor>();
  DbConnection* connection = CurrentConnection();
  if (connection == nullptr) return NotConnected();

  // Each SetSqlca overwrites the one before. Only the describe's status is returned, and it
  // repeats a failed open's status.
  SetSqlca(connection->PrepareQuery(statement), connection->errorText());
  SetSqlca(connection->OpenQuery(), connection->errorText());
  int32_t status = connection->DescribeQuery(descriptor.get());
  SetSqlca(status, connection->errorText());

  // With more than kMaxFields items, F is negative. The loop then binds nothing, and FetchRow
  // fails with kSqlTooManyItems.
  descriptor->N = descriptor->F;
  for (int i = 0; i < descriptor->N && i < kMaxFields; ++i) {
    descriptor->V[i] = columnArea.data() + i * kSlotBytes;
    descriptor->T[i] = kCharacterType;
    descriptor->L[i] = kSlotBytes;
  }
  return status;
}

int32_t SQL_Fetch_XTab(std::array<char, kRowBytes>& rows) {
  DbConnection* connection = CurrentConnection();
  int32_t status;
  if (connection == nullptr || descriptor == nullptr) {
    status = NotConnected();
  } else {
    status = SetSqlca(connection->FetchRow(*descriptor), connection->errorText());
  }
  // The column area is copied whatever the status, so callers see blanks, zeros or a partial
  // value.
  rows = columnArea;
  return status;
}

void CursorClose() {
  if (DbConnection* connection = CurrentConnection()) {
    SetSqlca(connection->CloseQuery(), connection->errorText());
  }
}

int32_t DescribeSelectList(const std::string& statement, std::vector<ColumnDescription>* columns) {
  DbConnection* connection = CurrentConnection();
  if (connection == nullptr) return NotConnected();
  columns->clear();
  int32_t status = SetSqlca(connection->PrepareQuery(statement), connection->errorText());
  if (status == kSqlOk) {
    status = SetSqlca(connection->DescribeColumns(columns), connection->errorText());
  }
  // Runs even after a failed prepare, and its status is kept out of the SQLCA.
  connection->CloseQuery();
  return status;
}
