#!/usr/bin/env bash
# Builds the Debian package and the Windows downloads into build/packages, checks what they
# hold and that their programs run, and prints their paths. The Windows downloads,
# kerbolin-<version>-win64.zip and -win32.zip, hold Kerbolin.exe (SQLite compiled in),
# kerbolin-config.exe, the README and a demo installation whose demo.bat runs wherever the
# zip is unpacked: the script unpacks each below a folder with blanks and umlauts and runs
# demo.bat under Wine, in a German locale, comparing what it prints.
#   scripts/package.sh
#   WINDOWS_32BIT=0 scripts/package.sh   the 64-bit download only
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
source scripts/lib/windows.sh

# dpkg-dev brings dpkg-shlibdeps, which finds the library packages the programs need.
EnsurePackages cmake g++ make pkg-config libgtest-dev libsqlite3-dev sqlite3 unixodbc-dev \
  dpkg-dev man-db groff-base

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DKERBOLIN_SANITIZE="${SANITIZE:-}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" >/dev/null
rm -rf "$build_dir/packages"
if ! (cd "$build_dir" && cpack -G DEB -B packages) >"$build_dir/cpack.log" 2>&1; then
  cat "$build_dir/cpack.log" >&2
  exit 1
fi
deb=$(ls "$build_dir"/packages/kerbolin_*.deb)

contents=$(dpkg-deb --contents "$deb")
docs=()
for page in docs/*.md; do docs+=("usr/share/doc/kerbolin/$page"); done
for path in usr/bin/kerbolin usr/bin/kerbolin-config usr/share/doc/kerbolin/README.md \
  "${docs[@]}" usr/share/doc/kerbolin/changelog.gz usr/share/man/man1/kerbolin.1.gz \
  usr/share/man/man1/kerbolin-config.1.gz usr/share/kerbolin/demo/firma.sql \
  usr/share/kerbolin/demo/Kerbolin.DEMO.INI usr/share/kerbolin/demo/job.sh; do
  if ! grep -q " \./$path\$" <<<"$contents"; then
    echo "$deb lacks /$path" >&2
    exit 1
  fi
done
dpkg-deb --field "$deb" Depends
# The program carries SQLite: the package names the source it was built from, so that it is
# built again for SQLite's security updates.
if grep -q ' T sqlite3_open_v2$' < <(nm "$build_dir/kerbolin"); then
  built_using=$(dpkg-deb --field "$deb" Built-Using)
  if ! grep -q '^sqlite3 (= ' <<<"$built_using"; then
    echo "$deb carries SQLite but names no sqlite3 source in Built-Using: '$built_using'" >&2
    exit 1
  fi
  echo "Built-Using: $built_using"
fi
changelog_version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
if [ "$changelog_version" != "$(dpkg-deb --field "$deb" Version)" ]; then
  echo "packaging/changelog is at $changelog_version, the package at" \
    "$(dpkg-deb --field "$deb" Version)" >&2
  exit 1
fi

# The programs as the package holds them.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
"$unpacked/usr/bin/kerbolin-config" --help >/dev/null
status=0
"$unpacked/usr/bin/kerbolin" >/dev/null || status=$?
if [ "$status" -ne 1 ]; then
  echo "kerbolin from $deb ended with $status instead of 1 (usage)" >&2
  exit 1
fi
# The manual pages as the package holds them: man renders them, and groff finds nothing to
# warn about.
for page in kerbolin kerbolin-config; do
  gz="$unpacked/usr/share/man/man1/$page.1.gz"
  rendered=$(MANWIDTH=80 man -l "$gz" 2>"$unpacked/man.err") || {
    cat "$unpacked/man.err" >&2
    exit 1
  }
  if [ -s "$unpacked/man.err" ] || ! grep -q "^NAME" <<<"$rendered"; then
    echo "man -l $page.1.gz:" >&2
    cat "$unpacked/man.err" >&2
    exit 1
  fi
  warnings=$(zcat "$gz" | groff -man -ww -z -K utf8 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff warns about $page.1:" >&2
    echo "$warnings" >&2
    exit 1
  fi
done
# Debian's package checker, when its package can be installed: every error fails the script
# but the missing copyright file, which waits for the project's licence to be chosen.
if EnsurePackages lintian 2>/dev/null; then
  findings=$(lintian "$deb" 2>/dev/null || true)
  [ -z "$findings" ] || echo "$findings"
  if grep '^E: ' <<<"$findings" | grep -qv ': no-copyright-file$'; then
    echo "lintian finds errors in $deb" >&2
    exit 1
  fi
else
  echo "lintian is not at hand; the package was not checked with it"
fi

# The Windows downloads, from the build folders scripts/test-windows.sh builds (built here
# when they are missing).
EnsureWindowsPackages
EnsurePackages zip unzip
version=$(sed -n 's/^project(Kerbolin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zips=()
for build in "${WINDOWS_BUILDS[@]}"; do
  name=${build%%:*}
  arch=${build#*:}
  BuildWindows "$name" "$arch" >"$build_dir/packages/build-$name.log"
  top="kerbolin-$version-$name"
  stage="$unpacked/stage-$name/$top"
  job="$stage/Demo/Jobs/Demo"
  mkdir -p "$job" "$stage/Demo/Files"
  for program in Kerbolin.exe kerbolin-config.exe; do
    "$arch-w64-mingw32-strip" -o "$stage/$program" "build-$name/$program"
  done
  cp README.md "$stage/"
  if [ -d docs ]; then cp -r docs "$stage/"; fi
  # The demo installation: text files with CR LF line ends, the database made from
  # firma.sql, the configuration written by kerbolin-config (on Windows it writes the same,
  # with CR LF).
  sed 's/\r*$/\r/' demo/demo.bat >"$job/demo.bat"
  sed 's/\r*$/\r/' demo/Kerbolin.DEMO.INI >"$job/Kerbolin.DEMO.INI"
  sqlite3 "$job/firma.db" <demo/firma.sql
  config="$unpacked/Pellacord-$name.Ini"
  for setting in NET8=sqlite:firma.db 'SCHEMA=firma;' LOGIN=demo PASS=geheim DB_SYSTEM=DEMO; do
    "$build_dir/kerbolin-config" set "$config" "${setting%%=*}" --value "${setting#*=}" >/dev/null
  done
  sed 's/\r*$/\r/' "$config" >"$stage/Demo/Files/Pellacord.Ini"
  zip="$PWD/$build_dir/packages/$top.zip"
  (cd "$(dirname "$stage")" && zip -qr -X "$zip" "$top")

  # The content, nothing more and nothing less.
  expected=$( (
    printf '%s\n' "$top/" "$top/Kerbolin.exe" "$top/kerbolin-config.exe" "$top/README.md" \
      "$top/Demo/" "$top/Demo/Files/" "$top/Demo/Files/Pellacord.Ini" "$top/Demo/Jobs/" \
      "$top/Demo/Jobs/Demo/" "$top/Demo/Jobs/Demo/demo.bat" "$top/Demo/Jobs/Demo/firma.db" \
      "$top/Demo/Jobs/Demo/Kerbolin.DEMO.INI"
    if [ -d docs ]; then find docs -type d -printf "$top/%p/\n" -o -type f -printf "$top/%p\n"; fi
  ) | sort)
  if [ "$(unzip -Z1 "$zip" | sort)" != "$expected" ]; then
    echo "$zip does not hold what it should:" >&2
    diff <(echo "$expected") <(unzip -Z1 "$zip" | sort) >&2 || true
    exit 1
  fi
  zips+=("$zip")
done

# What demo.bat prints, wherever it was unpacked, called by a job that starts elsewhere.
expected_demo=$(sed 's/$/\r/' <<'EOF'
Kerbolin-Demo: ein Job im Ordner Demo\Jobs\Demo, Datenbank firma.db (SQLite)

=== Kerbolin.exe GETSCHEMA GetSchm.Bat Dummy "TEST AG"
Kerbolin: Fertig.
************************************************************
Exit-Status 0
SCHEMA=TESTAG
KUNDENNR=1001
ORT=Berlin

=== Kerbolin.exe KUNDE kunde.bat Dummy 1002
Kerbolin: Fertig.
************************************************************
Exit-Status 0
KUNDE=Mueller & Soehne
ORT=Koeln
BEMERKUNG=50% Rabatt (bis "Ende" Maerz) ^ !wichtig!
So steht es in kunde.bat: vor & | < > ( ) ^ steht ein ^, % ist verdoppelt.
Wegen des Ausrufezeichens stehen die set-Zeilen ein zweites Mal da, fuer Jobs mit verzoegerter Erweiterung.
@echo off
if "!"=="" goto kerbolin_delayed
set KUNDE=Mueller ^& Soehne
set ORT=Koeln
set BEMERKUNG=50%% Rabatt ^(bis ^"Ende^" Maerz^) ^^ !wichtig!
goto kerbolin_end
:kerbolin_delayed
set KUNDE=Mueller ^& Soehne
set ORT=Koeln
set BEMERKUNG=50%% Rabatt ^(bis ^"Ende^" Maerz^) ^^^^ ^^!wichtig^^!
:kerbolin_end

=== Kerbolin.exe LETZTERAUFTRAG auftrag.bat Dummy 1001
Kerbolin: Fertig.
************************************************************
Exit-Status 0
AUFTRAGNR=50002
DATUM=2026-11-20
BETRAG=89.9
STATUS=offen
KUNDE=TEST AG
Kunde 1004 hat einen Zeilenumbruch im Namen, den keine set-Zeile tragen kann:

=== Kerbolin.exe KUNDE kunde.bat Dummy 1004
Wert von Feld KUNDE enthaelt Zeilenumbruch, NUL oder Strg-Z und kann nicht in die Command-Datei geschrieben werden
Exit-Status 4

Fertig. Wie die Installation auf die eigene Datenbank zeigt, steht in docs\windows.md
des Downloads, Abschnitt "Installing on Windows".
EOF
)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$unpacked"' EXIT
StartWine "$PWD/build-wine/package-prefix"
for zip in "${zips[@]}"; do
  place="$unpacked/run/Kerbolin Prüfung (Ä) & Co"
  rm -rf "$unpacked/run"
  mkdir -p "$place"
  unzip -q "$zip" -d "$place"
  demo=$(ls -d "$place"/kerbolin-*/Demo/Jobs/Demo)
  # A job in the console's code page, 850, that calls the demo from another folder.
  printf '@echo off\r\ncd /d C:\\\r\ncall "%s"\r\n' "$(winepath -w "$demo/demo.bat")" |
    iconv -f UTF-8 -t CP850 >"$unpacked/run/job.bat"
  printed=$(cd "$unpacked/run" && wine cmd /c job.bat </dev/null)
  if [ "$printed" != "$expected_demo" ]; then
    echo "demo.bat of $(basename "$zip") printed something else:" >&2
    diff <(echo "$expected_demo") <(echo "$printed") >&2 || true
    exit 1
  fi
  echo "demo.bat of $(basename "$zip") printed what it should"
done

echo "$deb"
printf '%s\n' "${zips[@]}"
