# A throwaway MariaDB server on loopback for the tests, with an ODBC data source for it.
# Sourced by scripts/test.sh after scripts/lib/postgres.sh, whose ODBC files it extends.
#
#   StartTestMariadb DIR      initialise and start a server in DIR, load the sample data,
#                             add a driver and data source to $ODBCSYSINI and $ODBCINI and
#                             export the KERBOLIN_TEST_MARIADB_* variables
#   StopTestMariadb           stop it again (safe to call twice)

MARIADB_TEST_PORT=${MARIADB_TEST_PORT:-53306}

StartTestMariadb() {
  MARIADB_TEST_DIR=$1
  mkdir -p "$MARIADB_TEST_DIR"
  local user=()
  [ "$(id -u)" -eq 0 ] && user=(--user=root)
  mariadb-install-db --no-defaults --datadir="$MARIADB_TEST_DIR/data" "${user[@]}" \
    --auth-root-authentication-method=socket --skip-test-db >"$MARIADB_TEST_DIR/install.log" 2>&1
  mariadbd --no-defaults --datadir="$MARIADB_TEST_DIR/data" "${user[@]}" \
    --socket="$MARIADB_TEST_DIR/mariadb.sock" --port="$MARIADB_TEST_PORT" \
    --bind-address=127.0.0.1 --pid-file="$MARIADB_TEST_DIR/mariadb.pid" \
    --innodb-buffer-pool-size=16M --skip-log-bin >"$MARIADB_TEST_DIR/server.log" 2>&1 &
  local tries=0
  until mariadb-admin --no-defaults --socket="$MARIADB_TEST_DIR/mariadb.sock" -u root ping \
    >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 60 ]; then
      echo "MariaDB did not start:" >&2
      tail -n 20 "$MARIADB_TEST_DIR/server.log" >&2
      return 1
    fi
    sleep 0.5
  done
  local client=(mariadb --no-defaults --socket="$MARIADB_TEST_DIR/mariadb.sock" -u root)
  "${client[@]}" -e "CREATE DATABASE FIRMA CHARACTER SET utf8mb4;
    CREATE USER 'kerbolin'@'127.0.0.1' IDENTIFIED BY 'kerbolin-pw';
    GRANT ALL ON FIRMA.* TO 'kerbolin'@'127.0.0.1';"
  "${client[@]}" --default-character-set=utf8mb4 FIRMA <tests/e2e/sample_mariadb.sql

  local driver
  driver=$(OdbcDriverPath libmaodbc.so)
  cat >>"$ODBCSYSINI/odbcinst.ini" <<EOT
[MariaDB]
Description=MariaDB Connector/ODBC
Driver=$driver
EOT
  cat >>"$ODBCINI" <<EOT
[kerbolin_maria]
Driver=MariaDB
Server=127.0.0.1
Port=$MARIADB_TEST_PORT
[kerbolin_maria_multi]
Driver=MariaDB
Server=127.0.0.1
Port=$MARIADB_TEST_PORT
OPTION=67108864
EOT
  # A data source whose driver would split a text into several statements and run them all.
  export KERBOLIN_TEST_MARIADB_MULTI_DSN=kerbolin_maria_multi
  export KERBOLIN_TEST_MARIADB_DSN=kerbolin_maria KERBOLIN_TEST_MARIADB_USER=kerbolin
  export KERBOLIN_TEST_MARIADB_PASS=kerbolin-pw
}

StopTestMariadb() {
  [ -n "${MARIADB_TEST_DIR:-}" ] && [ -f "$MARIADB_TEST_DIR/mariadb.pid" ] || return 0
  kill "$(cat "$MARIADB_TEST_DIR/mariadb.pid")" 2>/dev/null || true
  local tries=0
  while [ -f "$MARIADB_TEST_DIR/mariadb.pid" ] && [ $tries -lt 40 ]; do
    sleep 0.25
    tries=$((tries + 1))
  done
}
