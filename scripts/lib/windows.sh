# Building Kerbolin.exe with mingw-w64 and running Windows programs under Wine. Sourced by
# scripts/test-windows.sh and scripts/package.sh, after scripts/lib/packages.sh; both use the
# same build folders, so that the second finds the programs built.
#
#   WINDOWS_BUILDS            "name:arch" of each build: win64:x86_64, and win32:i686 unless
#                             WINDOWS_32BIT=0
#   EnsureWindowsPackages     installs mingw-w64, Wine, the host's ODBC pieces and PostgreSQL
#                             (the tests' databases), for each word size
#   BuildWindows NAME ARCH    builds build-NAME (Kerbolin.exe, kerbolin-config.exe, the tests)
#                             with SQLite compiled in, and checks what the programs import
#   StartWine PREFIX          a fresh Wine prefix in a German locale (code pages 850 and 1252),
#                             exported as WINEPREFIX

WINDOWS_BUILDS=(win64:x86_64)
[ "${WINDOWS_32BIT:-1}" = 1 ] && WINDOWS_BUILDS+=(win32:i686)

EnsureWindowsPackages() {
  local packages=(cmake make googletest g++-mingw-w64-x86-64-posix wine wine64 locales
    libodbc2 libodbcinst2 libsqliteodbc odbc-postgresql postgresql)
  if [ "${WINDOWS_32BIT:-1}" = 1 ]; then
    # The 32-bit program runs in Wine's 32-bit half, which reaches the host's 32-bit ODBC.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      if [ "$(id -u)" -ne 0 ]; then sudo dpkg --add-architecture i386; else dpkg --add-architecture i386; fi
    fi
    packages+=(g++-mingw-w64-i686-posix wine32:i386 libodbc2:i386 libodbcinst2:i386
      libsqliteodbc:i386 odbc-postgresql:i386)
  fi
  EnsurePackages "${packages[@]}"
}

BuildWindows() {
  local name=$1 arch=$2
  local sqlite
  sqlite=$(scripts/sqlite-amalgamation.sh | tail -n 1)
  cmake -S . -B "build-$name" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DKERBOLIN_WITH_SQLITE=ON \
    -DKERBOLIN_SQLITE_AMALGAMATION="$sqlite" --no-warn-unused-cli >/dev/null
  cmake --build "build-$name" -j"$(nproc)"

  # Linked statically: the programs may import nothing but the system's own DLLs.
  local program imports dll
  for program in "build-$name"/*.exe; do
    imports=$("$arch-w64-mingw32-objdump" -p "$program" |
      sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
    echo "$(basename "$program") imports: $imports"
    for dll in $imports; do
      case "$dll" in
        kernel32.dll | msvcrt.dll | odbc32.dll | user32.dll | advapi32.dll) ;;
        *) echo "$(basename "$program") needs $dll, which Windows does not bring" >&2 && return 1 ;;
      esac
    done
  done
}

StartWine() {
  # Wine takes its code pages from the locale: de_DE.UTF-8 gives a German Windows's 850 and
  # 1252.
  if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
  fi
  # No display, no Wine chatter.
  export WINEPREFIX=$1 WINEDEBUG=-all LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
  unset DISPLAY
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot --init >/dev/null 2>&1
  wineserver -w
}
