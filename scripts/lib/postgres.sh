# A throwaway PostgreSQL server on loopback for the tests, with ODBC data sources that point
# at it. Sourced by scripts/test.sh; every file lives below $PG_TEST_DIR.
#
#   StartTestPostgres DIR     initialise and start a server in DIR, load the sample data,
#                             write DIR/odbcinst.ini and DIR/odbc.ini and export
#                             ODBCSYSINI, ODBCINI and the KERBOLIN_TEST_PG_* variables
#   StopTestPostgres          stop it again (safe to call twice)

PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
PG_TEST_PORT=${PG_TEST_PORT:-55432}

_AsPostgres() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

StartTestPostgres() {
  PG_TEST_DIR=$1
  mkdir -p "$PG_TEST_DIR"
  local data="$PG_TEST_DIR/data"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_TEST_DIR"
    chmod 755 "$PG_TEST_DIR"
    # The server runs as postgres and needs to reach its folder.
    local dir="$PG_TEST_DIR"
    while [ "$dir" != "/" ]; do chmod o+x "$dir" 2>/dev/null || true; dir=$(dirname "$dir"); done
  fi
  # A UTF-8 database, as company servers hold; the C locale keeps it the same everywhere.
  _AsPostgres "$PG_BIN/initdb" -D "$data" -A trust -U postgres -E UTF8 --locale=C --no-sync >"$PG_TEST_DIR/initdb.log" 2>&1
  _AsPostgres sh -c "echo \"host all kerbolin 127.0.0.1/32 scram-sha-256\" > '$data/pg_hba.conf'
                     echo \"host all postgres 127.0.0.1/32 trust\" >> '$data/pg_hba.conf'
                     echo \"local all postgres trust\" >> '$data/pg_hba.conf'"
  _AsPostgres "$PG_BIN/pg_ctl" -D "$data" -l "$PG_TEST_DIR/server.log" -w -t 60 start \
    -o "-c listen_addresses=127.0.0.1 -c port=$PG_TEST_PORT -c unix_socket_directories='$PG_TEST_DIR' -c fsync=off" >/dev/null
  # The sample files are UTF-8, whatever the locale of the machine.
  local psql=(env PGCLIENTENCODING=UTF8 psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1
    -p "$PG_TEST_PORT" -U postgres)
  "${psql[@]}" -d postgres -c "CREATE ROLE kerbolin LOGIN PASSWORD 'kerbolin-pw'" \
    -c "CREATE DATABASE firmendb OWNER kerbolin"
  "${psql[@]}" -d firmendb -c "CREATE SCHEMA firma AUTHORIZATION kerbolin" \
    -c "SET ROLE kerbolin" -c "SET search_path TO firma" -f tests/e2e/sample_postgres.sql
  # An older database in LATIN1, whose text the server converts for a UTF-8 session.
  "${psql[@]}" -d postgres -c "CREATE DATABASE latin1db OWNER kerbolin ENCODING 'LATIN1'
    TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'"
  "${psql[@]}" -d latin1db -c "CREATE SCHEMA firma AUTHORIZATION kerbolin" \
    -c "SET ROLE kerbolin" -c "SET search_path TO firma" \
    -c "CREATE TABLE orte (id INTEGER PRIMARY KEY, ort TEXT, name TEXT, wert TEXT)" \
    -c "INSERT INTO orte VALUES (1, 'Köln', 'Müller & Söhne', '  Größe: 5% (ß) ')"

  local driver
  driver=$(OdbcDriverPath psqlodbca.so)
  cat >"$PG_TEST_DIR/odbcinst.ini" <<EOT
[PostgreSQL ANSI]
Description=PostgreSQL ODBC driver (ANSI)
Driver=$driver
EOT
  cat >"$PG_TEST_DIR/odbc.ini" <<EOT
[kerbolin_pg]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$PG_TEST_PORT
Database=firmendb
[kerbolin_pg_latin1]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$PG_TEST_PORT
Database=latin1db
[kerbolin_pg_connsettings]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$PG_TEST_PORT
Database=firmendb
ConnSettings=SET default_transaction_read_only TO off
[kerbolin_pg_pqopt]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$PG_TEST_PORT
Database=firmendb
pqopt=options='-c search_path=public'
[kerbolin_pg_simple]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$PG_TEST_PORT
Database=firmendb
UseServerSidePrepare=0
UseDeclareFetch=1
[kerbolin_pg_backslash]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$PG_TEST_PORT
Database=firmendb
ConnSettings=SET standard_conforming_strings TO off
EOT
  export ODBCSYSINI="$PG_TEST_DIR" ODBCINI="$PG_TEST_DIR/odbc.ini"
  export KERBOLIN_TEST_PG_DSN=kerbolin_pg KERBOLIN_TEST_PG_LATIN1_DSN=kerbolin_pg_latin1
  # Data sources whose own settings undo what the program's log-in asks for.
  export KERBOLIN_TEST_PG_UNDOING_DSNS="kerbolin_pg_connsettings kerbolin_pg_pqopt"
  # A data source whose driver would send each statement as a simple query.
  export KERBOLIN_TEST_PG_SIMPLE_DSN=kerbolin_pg_simple
  # A data source whose sessions read backslashes in every string literal.
  export KERBOLIN_TEST_PG_BACKSLASH_DSN=kerbolin_pg_backslash
  export KERBOLIN_TEST_PG_USER=kerbolin
  export KERBOLIN_TEST_PG_PASS=kerbolin-pw
  export KERBOLIN_TEST_PG_DRIVER="$driver" KERBOLIN_TEST_PG_PORT="$PG_TEST_PORT"
  export KERBOLIN_TEST_PG_DATA="$data" KERBOLIN_TEST_PG_BIN="$PG_BIN"
}

StopTestPostgres() {
  [ -n "${PG_TEST_DIR:-}" ] && [ -d "$PG_TEST_DIR/data" ] || return 0
  _AsPostgres "$PG_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -m immediate stop >/dev/null 2>&1 || true
}
