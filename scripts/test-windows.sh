#!/usr/bin/env bash
# Builds Kerbolin.exe with mingw-w64 and runs the Windows tests under Wine, in a German
# locale (OEM code page 850, ANSI code page 1252): the unit tests (the profile corpus against
# the real profile API among them) and batch jobs in Wine's command interpreter that read a
# SQLite database and a PostgreSQL server through ODBC. Installs what a fresh Debian machine
# lacks first.
#   scripts/test-windows.sh              64-bit and 32-bit, in build-win64/ and build-win32/
#   WINDOWS_32BIT=0 scripts/test-windows.sh
#                                        64-bit only (no i386 packages needed)
#   PG_WINE_PORT                         the port of the tests' PostgreSQL server (55437)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
PG_TEST_PORT=${PG_WINE_PORT:-55437}
source scripts/lib/postgres.sh

# A step's header, with the seconds the script has run so far.
Step() { echo "== [${SECONDS}s] $*"; }

with_32bit=${WINDOWS_32BIT:-1}
packages=(cmake make googletest g++-mingw-w64-x86-64-posix wine wine64 locales
  libodbc2 libodbcinst2 libsqliteodbc odbc-postgresql postgresql)
if [ "$with_32bit" = 1 ]; then
  # The 32-bit program runs in Wine's 32-bit half, which reaches the host's 32-bit ODBC.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    if [ "$(id -u)" -ne 0 ]; then sudo dpkg --add-architecture i386; else dpkg --add-architecture i386; fi
  fi
  packages+=(g++-mingw-w64-i686-posix wine32:i386 libodbc2:i386 libodbcinst2:i386
    libsqliteodbc:i386 odbc-postgresql:i386)
fi
Step "packages"
EnsurePackages "${packages[@]}"

# Wine takes its code pages from the locale: de_DE.UTF-8 gives a German Windows's 850 and
# 1252, which the batch job tests check before they run.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  Step "locale de_DE.UTF-8"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

builds=(win64:x86_64)
[ "$with_32bit" = 1 ] && builds+=(win32:i686)
for build in "${builds[@]}"; do
  name=${build%%:*}
  arch=${build#*:}
  Step "build-$name: Kerbolin.exe for $arch"
  cmake -S . -B "build-$name" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DKERBOLIN_WITH_SQLITE=OFF >/dev/null
  cmake --build "build-$name" -j"$(nproc)"

  # Linked statically: the programs may import nothing but the system's own DLLs.
  for program in "build-$name"/*.exe; do
    imports=$("$arch-w64-mingw32-objdump" -p "$program" |
      sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
    echo "$(basename "$program") imports: $imports"
    for dll in $imports; do
      case "$dll" in
        kernel32.dll | msvcrt.dll | odbc32.dll | user32.dll | advapi32.dll) ;;
        *) echo "$(basename "$program") needs $dll, which Windows does not bring" >&2 && exit 1 ;;
      esac
    done
  done
done

# One fresh Wine prefix per run, inside the work folder; no display, no Wine chatter; the
# German locale.
export WINEPREFIX="$PWD/build-wine/prefix" WINEDEBUG=-all LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
unset DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
pg_dir=$(mktemp -d /tmp/kerbolin-pg-wine.XXXXXX)
trap 'wineserver -k 2>/dev/null || true; StopTestPostgres; rm -rf "$pg_dir"' EXIT
Step "Wine prefix $WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w

# The batch jobs' PostgreSQL server, reached through the Unicode driver of each word size
# (the build folders register it; KERBOLIN_TEST_PG_* tell the tests the port and login).
Step "PostgreSQL on port $PG_TEST_PORT"
StartTestPostgres "$pg_dir"

for build in "${builds[@]}"; do
  name=${build%%:*}
  Step "tests of build-$name under Wine"
  ctest --test-dir "build-$name" --output-on-failure -j"$(nproc)"
done
Step "done"
