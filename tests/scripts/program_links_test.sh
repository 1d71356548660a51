#!/usr/bin/env bash
# What the program takes from shared libraries when it starts. SQLite is linked in, and it
# keeps its symbols to itself: the SQLite ODBC driver brings Debian's shared SQLite into the
# process, whose calls to sqlite3_* would otherwise bind to the program's copy and mix the
# state of two builds. The ODBC driver manager is loaded only by a run that connects through
# ODBC, so it is no library the program needs at start.
#   program_links_test.sh PROGRAM
set -uo pipefail
program=$1
failed=0

needed=$(readelf -d "$program" | awk '/\(NEEDED\)/ { gsub(/[][]/, "", $NF); print $NF }')
if [ -z "$needed" ]; then
  echo "readelf shows no NEEDED entries of $program" >&2
  exit 1
fi
for library in $needed; do
  case $library in
    libsqlite3.so* | libodbc.so* | libodbcinst.so*)
      echo "$program needs $library at start" >&2
      failed=1
      ;;
  esac
done

exported=$(nm -D --defined-only "$program" | awk '$3 ~ /^sqlite3/ { print $3 }')
if [ -n "$exported" ]; then
  echo "$program exports SQLite's symbols:" $exported >&2
  failed=1
fi
exit $failed
