#!/usr/bin/env bash
# Builds Kerbolin.exe with mingw-w64, SQLite compiled in from Debian's source package, and
# runs the Windows tests under Wine, in a German locale (OEM code page 850, ANSI code page
# 1252): the unit tests (the profile corpus against the real profile API among them) and
# batch jobs in Wine's command interpreter that read SQLite database files, directly and
# through ODBC, and a PostgreSQL server through ODBC. Installs what a fresh Debian machine
# lacks first.
#   scripts/test-windows.sh              64-bit and 32-bit, in build-win64/ and build-win32/
#   WINDOWS_32BIT=0 scripts/test-windows.sh
#                                        64-bit only (no i386 packages needed)
#   PG_WINE_PORT                         the port of the tests' PostgreSQL server (55437)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
source scripts/lib/windows.sh
PG_TEST_PORT=${PG_WINE_PORT:-55437}
source scripts/lib/postgres.sh

# A step's header, with the seconds the script has run so far.
Step() { echo "== [${SECONDS}s] $*"; }

Step "packages"
EnsureWindowsPackages

for build in "${WINDOWS_BUILDS[@]}"; do
  Step "build-${build%%:*}: Kerbolin.exe for ${build#*:}"
  BuildWindows "${build%%:*}" "${build#*:}"
done

# One fresh Wine prefix per run, inside the work folder.
pg_dir=$(mktemp -d /tmp/kerbolin-pg-wine.XXXXXX)
trap 'wineserver -k 2>/dev/null || true; StopTestPostgres; rm -rf "$pg_dir"' EXIT
Step "Wine prefix build-wine/prefix, German locale"
StartWine "$PWD/build-wine/prefix"

# The batch jobs' PostgreSQL server, reached through the Unicode driver of each word size
# (the build folders register it; KERBOLIN_TEST_PG_* tell the tests the port and login).
Step "PostgreSQL on port $PG_TEST_PORT"
StartTestPostgres "$pg_dir"

for build in "${WINDOWS_BUILDS[@]}"; do
  Step "tests of build-${build%%:*} under Wine"
  ctest --test-dir "build-${build%%:*}" --output-on-failure -j"$(nproc)"
done
Step "done"
