#!/usr/bin/env bash
# Measures one whole run of Kerbolin against the tools a batch job would call instead, and
# how the cost of a run grows with the installation's files. Prints Markdown tables;
# docs/performance.md holds the figures of one such run.
#   scripts/bench.sh                  build in ./build-bench and measure (a few minutes)
#   BENCH_RUNS=20 scripts/bench.sh    fewer timed runs per command (default 40)
#   TMPDIR=/dev/shm scripts/bench.sh  installations (and the command files) on another disk
#   BENCH_DELAY_MS=20 scripts/bench.sh
#                                     the delay of each message each way through the proxy
#                                     (default 2)
#   BENCH_BEFORE=path/to/kerbolin scripts/bench.sh
#                                     also measure an earlier build of the program on SQLite
#                                     and MariaDB, beside this one ("before" and "after")
#   PG_TEST_PORT, MARIADB_TEST_PORT, BENCH_PG_PROXY_PORT, BENCH_MARIADB_PROXY_PORT
#                                     the servers' and the proxies' ports (55532, 53316,
#                                     55533, 53317), so that the benchmark runs beside tests
# Runs after scripts/test.sh on a fresh machine; installs valgrind, strace and Google
# Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# Other ports than the tests' servers, so that the two can run at the same time.
PG_TEST_PORT=${PG_TEST_PORT:-55532}
MARIADB_TEST_PORT=${MARIADB_TEST_PORT:-53316}
pg_proxy_port=${BENCH_PG_PROXY_PORT:-55533}
mariadb_proxy_port=${BENCH_MARIADB_PROXY_PORT:-53317}
delay_ms=${BENCH_DELAY_MS:-2}
source scripts/lib/packages.sh
source scripts/lib/postgres.sh
source scripts/lib/mariadb.sh

EnsurePackages cmake g++ make pkg-config libsqlite3-dev sqlite3 unixodbc unixodbc-dev \
  odbc-postgresql postgresql mariadb-server mariadb-client odbc-mariadb valgrind strace \
  libbenchmark-dev

runs=${BENCH_RUNS:-40}
build_dir=${BUILD_DIR:-build-bench}
work=$(mktemp -d "${TMPDIR:-/tmp}/kerbolin-bench.XXXXXX")
proxies=()
StopProxies() { local pid; for pid in "${proxies[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap 'StopProxies; StopTestMariadb; StopTestPostgres; [ -n "${BENCH_KEEP:-}" ] || rm -rf "$work"' EXIT

echo "Building in $build_dir ..." >&2
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERBOLIN_BUILD_TESTS=OFF \
  -DKERBOLIN_BUILD_BENCHMARKS=ON >"$work/build.log" 2>&1 &&
  cmake --build "$build_dir" -j2 >>"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
exe=$root/$build_dir/kerbolin
before=${BENCH_BEFORE:-}
if [ -n "$before" ] && [ ! -x "$before" ]; then
  echo "BENCH_BEFORE: no program at $before" >&2
  exit 1
fi
bench=$root/$build_dir/bench

# The same data for both databases: 10,000 customers, their names indexed.
cat >"$work/customers.sql" <<'EOT'
CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, city TEXT);
CREATE INDEX customers_name ON customers (name);
INSERT INTO customers (id, name, city)
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
  SELECT i, 'Kunde ' || i, 'Stadt ' || (i % 97) FROM n;
EOT
key="Kunde 4711"
query="SELECT name, city FROM customers WHERE name = '$key'"
printf '@echo off\r\nset NAME=Kunde 4711\r\nset CITY=Stadt 55\r\n' >"$work/expected.bat"
expected_row="Kunde 4711|Stadt 55"

echo "Laying out the installations and starting PostgreSQL on port $PG_TEST_PORT ..." >&2
# SQLite installations: the usual one (10 records, 10 sections) and the grown ones.
SqliteInstallation() {  # NAME RECORDS SECTIONS
  "$bench/bench_make_installation" "$work/$1" "$2" "$3" sqlite:firma.db MAIN kerbolin geheim
  cp "$work/firma.db" "$work/$1/jobs/run/firma.db"
}
sqlite3 "$work/firma.db" <"$work/customers.sql"
SqliteInstallation sqlite 10 10
SqliteInstallation records-1000 1000 10
SqliteInstallation records-100000 100000 10
SqliteInstallation sections-1000 10 1000
SqliteInstallation sections-10000 10 10000

StartTestPostgres "$work/pg" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$PG_TEST_PORT" -U postgres -d firmendb \
  -c "CREATE SCHEMA bench AUTHORIZATION kerbolin" -c "SET ROLE kerbolin" \
  -c "SET search_path TO bench" -f "$work/customers.sql" -c "ANALYZE customers" >/dev/null
"$bench/bench_make_installation" "$work/postgres" 10 10 "$KERBOLIN_TEST_PG_DSN" BENCH \
  "$KERBOLIN_TEST_PG_USER" "$KERBOLIN_TEST_PG_PASS"
pg_conninfo="host=127.0.0.1 port=$PG_TEST_PORT dbname=firmendb user=$KERBOLIN_TEST_PG_USER"
pg_conninfo+=" password=$KERBOLIN_TEST_PG_PASS options=-csearch_path=bench"

# MariaDB with the same customers, in the database BENCH.
StartTestMariadb "$work/mariadb"
mariadb --no-defaults --socket="$work/mariadb/mariadb.sock" -u root -e "
  CREATE DATABASE BENCH CHARACTER SET utf8mb4;
  GRANT ALL ON BENCH.* TO 'kerbolin'@'127.0.0.1';
  USE BENCH;
  SET SESSION max_recursive_iterations = 100000;
  CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(40));
  CREATE INDEX customers_name ON customers (name);
  INSERT INTO customers (id, name, city)
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
    SELECT i, CONCAT('Kunde ', i), CONCAT('Stadt ', i % 97) FROM n;
  ANALYZE TABLE customers;" >/dev/null
"$bench/bench_make_installation" "$work/mariadb-run" 10 10 "$KERBOLIN_TEST_MARIADB_DSN" BENCH \
  "$KERBOLIN_TEST_MARIADB_USER" "$KERBOLIN_TEST_MARIADB_PASS"
mariadb_client=(mariadb --no-defaults -h 127.0.0.1 -P "$MARIADB_TEST_PORT"
  -u "$KERBOLIN_TEST_MARIADB_USER" "-p$KERBOLIN_TEST_MARIADB_PASS" BENCH -N -B -e "$query")

# The same servers behind a proxy of our own that delays every message, as a network would.
StartProxy() {  # LISTEN_PORT TARGET_PORT
  "$bench/bench_delay_proxy" "$1" "$2" "$delay_ms" 3600 >"$work/proxy-$1.out" 2>&1 &
  proxies+=($!)
  local tries=0
  until grep -q ready "$work/proxy-$1.out" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -le 50 ] || { cat "$work/proxy-$1.out" >&2; exit 1; }
    sleep 0.1
  done
}
StartProxy "$pg_proxy_port" "$PG_TEST_PORT"
StartProxy "$mariadb_proxy_port" "$MARIADB_TEST_PORT"
cat >>"$ODBCINI" <<EOT
[kerbolin_pg_proxy]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$pg_proxy_port
Database=firmendb
[kerbolin_maria_proxy]
Driver=MariaDB
Server=127.0.0.1
Port=$mariadb_proxy_port
EOT
"$bench/bench_make_installation" "$work/postgres-proxy" 10 10 kerbolin_pg_proxy BENCH \
  "$KERBOLIN_TEST_PG_USER" "$KERBOLIN_TEST_PG_PASS"
"$bench/bench_make_installation" "$work/mariadb-proxy" 10 10 kerbolin_maria_proxy BENCH \
  "$KERBOLIN_TEST_MARIADB_USER" "$KERBOLIN_TEST_MARIADB_PASS"

# Each command: a label, the folder it runs in (dir), and its program and arguments in the
# array cmd_LABEL (with the label's dashes as underscores).
declare -A dir
AddCommand() {  # LABEL DIR PROGRAM ARGS...
  local label=$1
  dir[$label]=$2
  shift 2
  declare -ga "cmd_${label//-/_}"
  local -n argv="cmd_${label//-/_}"
  argv=("$@")
}
# The program and arguments of LABEL, into the array command_of.
CommandOf() {  # LABEL
  local -n argv="cmd_${1//-/_}"
  command_of=("${argv[@]}")
}
# Runs LABEL in its folder, under the program WRAPPER... where one is given.
RunCommand() {  # LABEL [WRAPPER ARGS...]
  local label=$1
  shift
  CommandOf "$label"
  (cd "${dir[$label]}" && "$@" "${command_of[@]}")
}
AddCommand kerbolin-sqlite "$work/sqlite/jobs/run" "$exe" KUNDE out.bat Dummy "$key"
AddCommand sqlite3 "$work/sqlite/jobs/run" sqlite3 -readonly firma.db "$query"
AddCommand kerbolin-odbc "$work/postgres/jobs/run" "$exe" KUNDE out.bat Dummy "$key"
# The program itself: Debian's psql on the PATH is a Perl wrapper that costs more than the
# rest of the run.
AddCommand psql "$work/postgres/jobs/run" "$PG_BIN/psql" -X -At "$pg_conninfo" -c "$query"
AddCommand kerbolin-mariadb "$work/mariadb-run/jobs/run" "$exe" KUNDE out.bat Dummy "$key"
AddCommand mariadb "$work/mariadb-run/jobs/run" "${mariadb_client[@]}"
AddCommand kerbolin-odbc-proxy "$work/postgres-proxy/jobs/run" "$exe" KUNDE out.bat Dummy "$key"
AddCommand psql-proxy "$work/postgres-proxy/jobs/run" "$PG_BIN/psql" -X -At \
  "${pg_conninfo/port=$PG_TEST_PORT/port=$pg_proxy_port}" -c "$query"
AddCommand kerbolin-mariadb-proxy "$work/mariadb-proxy/jobs/run" "$exe" KUNDE out.bat Dummy \
  "$key"
AddCommand mariadb-proxy "$work/mariadb-proxy/jobs/run" \
  "${mariadb_client[@]/$MARIADB_TEST_PORT/$mariadb_proxy_port}"
if [ -n "$before" ]; then
  AddCommand before-sqlite "$work/sqlite/jobs/run" "$before" KUNDE out.bat Dummy "$key"
  AddCommand before-mariadb "$work/mariadb-run/jobs/run" "$before" KUNDE out.bat Dummy "$key"
  AddCommand before-mariadb-proxy "$work/mariadb-proxy/jobs/run" "$before" KUNDE out.bat Dummy \
    "$key"
fi
AddCommand floor "$work/sqlite/jobs/run" "$bench/bench_floor" Kerbolin.BENCH.INI floor.out
AddCommand floor-replace "$work/sqlite/jobs/run" "$bench/bench_floor" Kerbolin.BENCH.INI \
  replaced.out --replace
AddCommand floor-flushed "$work/sqlite/jobs/run" "$bench/bench_floor" Kerbolin.BENCH.INI \
  flushed.out --replace-flushed
AddCommand records-10 "$work/sqlite/jobs/run" "$exe" KUNDE out.bat Dummy "$key"
for size in 1000 100000; do
  AddCommand "records-$size" "$work/records-$size/jobs/run" "$exe" KUNDE out.bat Dummy "$key"
done
for size in 1000 10000; do
  AddCommand "sections-$size" "$work/sections-$size/jobs/run" "$exe" KUNDE out.bat Dummy "$key"
done

# Every run must give the same answer before it is timed.
before_labels=()
[ -z "$before" ] || before_labels=(before-sqlite before-mariadb before-mariadb-proxy)
for label in kerbolin-sqlite kerbolin-odbc kerbolin-mariadb kerbolin-odbc-proxy \
  kerbolin-mariadb-proxy records-1000 records-100000 sections-1000 sections-10000 \
  "${before_labels[@]}"; do
  rm -f "${dir[$label]}/out.bat"
  RunCommand "$label" >/dev/null
  if ! cmp -s "${dir[$label]}/out.bat" "$work/expected.bat"; then
    echo "$label: unexpected command file" >&2
    exit 1
  fi
done
for label in sqlite3 psql mariadb psql-proxy mariadb-proxy; do
  answer=$(RunCommand "$label" | tr '\t' '|')
  [ "$answer" = "$expected_row" ] || { echo "$label: unexpected answer '$answer'" >&2; exit 1; }
done

declare -A median quartiles peak instructions
Time() {  # LABEL...
  local args=() label q1 q3 m kib
  for label in "$@"; do
    CommandOf "$label"
    args+=("::" "$label" -C "${dir[$label]}" "${command_of[@]}")
  done
  while IFS=$'\t' read -r label m q1 q3 kib; do
    median[$label]=$m
    quartiles[$label]="$q1-$q3"
    peak[$label]=$kib
  done < <("$bench/bench_run_timed" "$runs" "${args[@]:1}")
}
Count() {  # LABEL...
  local label
  for label in "$@"; do
    rm -f "$work/callgrind.out"
    RunCommand "$label" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
      >/dev/null 2>"$work/valgrind.log"
    instructions[$label]=$(awk '/^summary:/ { print $2 }' "$work/callgrind.out" 2>/dev/null || true)
    if [ -z "${instructions[$label]}" ]; then
      echo "$label: no instruction count" >&2
      cat "$work/valgrind.log" >&2
      exit 1
    fi
  done
}
# The messages each program sends to the server in one run, and its round trips: strace
# records the calls on the connection, bench/count_messages.cc counts them.
declare -A sends trips
CountMessages() {  # LABEL PORT
  local trace="$work/strace-$1.txt" counts
  RunCommand "$1" strace -f -qq -o "$trace" \
    -e trace=connect,close,sendto,sendmsg,send,write,writev,recvfrom,recvmsg,recv,read \
    >/dev/null 2>&1
  counts=$("$bench/bench_count_messages" "$trace" "$2")
  sends[$1]=${counts% *}
  trips[$1]=${counts#* }
}

Ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
Millions() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1e6 }'; }
# Milliseconds that the run LABEL takes beyond the run with the small files.
Added() { awk -v a="${median[$1]}" -v b="${median[records-10]}" 'BEGIN { printf "%.2f", a - b }'; }

echo "Counting the messages to the servers with strace ..." >&2
CountMessages kerbolin-odbc "$PG_TEST_PORT"
CountMessages psql "$PG_TEST_PORT"
CountMessages kerbolin-mariadb "$MARIADB_TEST_PORT"
CountMessages mariadb "$MARIADB_TEST_PORT"
[ -z "$before" ] || CountMessages before-mariadb "$MARIADB_TEST_PORT"

echo "Timing $runs runs of each command, interleaved ..." >&2
before_sqlite=() before_proxy=()
[ -z "$before" ] || { before_sqlite=(before-sqlite); before_proxy=(before-mariadb-proxy); }
Time kerbolin-sqlite sqlite3 kerbolin-odbc psql kerbolin-mariadb mariadb floor floor-replace \
  floor-flushed "${before_sqlite[@]}"
Time kerbolin-odbc-proxy psql-proxy kerbolin-mariadb-proxy mariadb-proxy "${before_proxy[@]}"
Time records-10 records-1000 records-100000 sections-1000 sections-10000
echo "Counting instructions with callgrind ..." >&2
Count kerbolin-sqlite sqlite3 kerbolin-odbc psql kerbolin-mariadb mariadb floor floor-replace \
  floor-flushed records-10 records-1000 records-100000 sections-1000 sections-10000 \
  "${before_sqlite[@]}"

echo "### One run, same query and data"
echo
filesystem=$(df -T "$work" | awk 'NR == 2 { print $2 }')
echo "$(nproc) cores, $(uname -r), SQLite $(sqlite3 -version | cut -d' ' -f1)," \
  "PostgreSQL $("$PG_BIN/psql" --version | cut -d' ' -f3)," \
  "MariaDB $(mariadb --version | sed 's/.*Distrib \([^,-]*\).*/\1/'), files on $filesystem," \
  "load $(cut -d' ' -f1-3 /proc/loadavg). Wall times: medians (quartiles) of $runs runs taken" \
  "in turn; instructions: callgrind. Ratios: \`kerbolin\` against the tool in the next row."
echo
echo "| command | wall ms | ratio | instructions | ratio | peak RSS KiB |"
echo "|---|---|---|---|---|---|"
Row() {  # LABEL TEXT REFERENCE
  local wall_ratio="" instr_ratio=""
  if [ -n "$3" ]; then
    wall_ratio=$(Ratio "${median[$1]}" "${median[$3]}")
    instr_ratio=$(Ratio "${instructions[$1]}" "${instructions[$3]}")
  fi
  echo "| $2 | ${median[$1]} (${quartiles[$1]}) | $wall_ratio | $(Millions "${instructions[$1]}")" \
    "| $instr_ratio | ${peak[$1]} |"
}
Row kerbolin-sqlite "\`kerbolin\`, SQLite file" sqlite3
Row sqlite3 "\`sqlite3 -readonly\` shell" ""
Row kerbolin-odbc "\`kerbolin\`, ODBC to PostgreSQL" psql
Row psql "\`psql -X -At -c\`" ""
Row kerbolin-mariadb "\`kerbolin\`, ODBC to MariaDB" mariadb
Row mariadb "\`mariadb -N -B -e\`" ""
Row floor "floor: read one file, write one" ""
Row floor-replace "floor, written as the command file: new file, rename" ""
Row floor-flushed "floor, new file, fsync, rename (the configuration file)" ""

echo
echo "### Messages to the server"
echo
echo "Send calls on the connection to the server (strace), and round trips: the times the" \
  "program sent and then waited for the answer."
echo
echo "| command | messages | round trips | goal |"
echo "|---|---|---|---|"
echo "| \`kerbolin\`, ODBC to PostgreSQL | ${sends[kerbolin-odbc]} | ${trips[kerbolin-odbc]}" \
  "| at most psql's + 3 = $((sends[psql] + 3)) |"
echo "| \`psql -X -At -c\` | ${sends[psql]} | ${trips[psql]} | |"
echo "| \`kerbolin\`, ODBC to MariaDB | ${sends[kerbolin-mariadb]} |" \
  "${trips[kerbolin-mariadb]} | at most mariadb's + 3 = $((sends[mariadb] + 3)) |"
echo "| \`mariadb -N -B -e\` | ${sends[mariadb]} | ${trips[mariadb]} | |"

echo
echo "### Across a network: $delay_ms ms each way for every message"
echo
echo "Both programs through \`bench/delay_proxy.cc\` on loopback; medians (quartiles) of" \
  "$runs runs."
echo
echo "| command | wall ms | ratio |"
echo "|---|---|---|"
LatencyRow() {  # LABEL TEXT REFERENCE
  local ratio=""
  [ -n "$3" ] && ratio=$(Ratio "${median[$1]}" "${median[$3]}")
  echo "| $2 | ${median[$1]} (${quartiles[$1]}) | $ratio |"
}
LatencyRow kerbolin-odbc-proxy "\`kerbolin\`, ODBC to PostgreSQL" psql-proxy
LatencyRow psql-proxy "\`psql -X -At -c\`" ""
LatencyRow kerbolin-mariadb-proxy "\`kerbolin\`, ODBC to MariaDB" mariadb-proxy
LatencyRow mariadb-proxy "\`mariadb -N -B -e\`" ""

if [ -n "$before" ]; then
  echo
  echo "### Before and after"
  echo
  echo "\`$before\` (before) against this build (after), beside the tools."
  echo
  echo "| measure | before | after | tool |"
  echo "|---|---|---|---|"
  echo "| SQLite, instructions | $(Millions "${instructions[before-sqlite]}")" \
    "($(Ratio "${instructions[before-sqlite]}" "${instructions[sqlite3]}")) |" \
    "$(Millions "${instructions[kerbolin-sqlite]}")" \
    "($(Ratio "${instructions[kerbolin-sqlite]}" "${instructions[sqlite3]}")) |" \
    "$(Millions "${instructions[sqlite3]}") |"
  echo "| SQLite, wall ms | ${median[before-sqlite]}" \
    "($(Ratio "${median[before-sqlite]}" "${median[sqlite3]}")) | ${median[kerbolin-sqlite]}" \
    "($(Ratio "${median[kerbolin-sqlite]}" "${median[sqlite3]}")) | ${median[sqlite3]} |"
  echo "| MariaDB, messages | ${sends[before-mariadb]} | ${sends[kerbolin-mariadb]} |" \
    "${sends[mariadb]} |"
  echo "| MariaDB at $delay_ms ms each way, wall ms | ${median[before-mariadb-proxy]}" \
    "($(Ratio "${median[before-mariadb-proxy]}" "${median[mariadb-proxy]}")) |" \
    "${median[kerbolin-mariadb-proxy]}" \
    "($(Ratio "${median[kerbolin-mariadb-proxy]}" "${median[mariadb-proxy]}")) |" \
    "${median[mariadb-proxy]} |"
fi

echo
echo "### Growth with the installation's files"
echo
echo "| configuration records | query sections | wall ms | added ms | instructions" \
  "| instructions per added record or section |"
echo "|---|---|---|---|---|---|"
Growth() {  # LABEL RECORDS SECTIONS ADDED_UNITS
  local added_ms per_unit=""
  added_ms=$(Added "$1")
  if [ "$4" -gt 0 ]; then
    per_unit=$(awk -v a="${instructions[$1]}" -v b="${instructions[records-10]}" -v n="$4" \
      'BEGIN { printf "%.0f", (a - b) / n }')
  else
    added_ms=""
  fi
  echo "| $2 | $3 | ${median[$1]} | $added_ms | $(Millions "${instructions[$1]}") | $per_unit |"
}
Growth records-10 10 10 0
Growth records-1000 1,000 10 990
Growth records-100000 100,000 10 99990
Growth sections-1000 10 1,000 990
Growth sections-10000 10 10,000 9990

echo
echo "### Steps (Google Benchmark)"
echo
echo '```'
"$bench/kerbolin_microbench" --benchmark_min_time=0.2 2>/dev/null |
  grep -E '^(BM_|Benchmark|-)' | sed 's/items_per_second=/items\/s=/'
echo '```'

echo
echo "### Goals"
echo
Goal() {  # TEXT VALUE le|lt LIMIT
  local verdict words
  verdict=$(awk -v v="$2" -v op="$3" -v l="$4" \
    'BEGIN { ok = op == "le" ? v + 0 <= l + 0 : v + 0 < l + 0; print ok ? "met" : "missed" }')
  words=$([ "$3" = le ] && echo "at most" || echo "less than")
  echo "- $1: $2 ($words $4): $verdict"
}
Goal "SQLite, wall time against sqlite3" \
  "$(Ratio "${median[kerbolin-sqlite]}" "${median[sqlite3]}")" le 0.6
Goal "SQLite, instructions against sqlite3" \
  "$(Ratio "${instructions[kerbolin-sqlite]}" "${instructions[sqlite3]}")" le 0.4
Goal "PostgreSQL, messages against psql's + 3" "${sends[kerbolin-odbc]}" le $((sends[psql] + 3))
Goal "PostgreSQL at $delay_ms ms each way, wall time against psql" \
  "$(Ratio "${median[kerbolin-odbc-proxy]}" "${median[psql-proxy]}")" le 1.2
Goal "MariaDB, messages against mariadb's + 3" "${sends[kerbolin-mariadb]}" le \
  $((sends[mariadb] + 3))
Goal "MariaDB at $delay_ms ms each way, wall time against mariadb" \
  "$(Ratio "${median[kerbolin-mariadb-proxy]}" "${median[mariadb-proxy]}")" le 1.5
Goal "ODBC, wall time against psql" "$(Ratio "${median[kerbolin-odbc]}" "${median[psql]}")" le 1.2
Goal "ODBC, instructions against psql" \
  "$(Ratio "${instructions[kerbolin-odbc]}" "${instructions[psql]}")" le 1.2
Goal "SQLite, peak memory in KiB" "${peak[kerbolin-sqlite]}" lt 8192
Goal "100,000 configuration records add, in ms" "$(Added records-100000)" lt 50
Goal "10,000 query sections add, in ms" "$(Added sections-10000)" lt 50
