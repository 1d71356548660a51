// The status area of the latest database step.
#include "db/sqlca.h"

Sqlca sqlca;

int32_t SetSqlca(int32_t status, const std::string& errorText) {
  sqlca.sqlcode = status;
  if (status == kSqlOk || status == kSqlNoRow) {
    sqlca.errorText.clear();
  } else {
    sqlca.errorText = errorText;
  }
  return status;
}
