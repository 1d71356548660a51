#!/usr/bin/env bash
# The demo: installs what a fresh Debian machine lacks, builds Kerbolin, lays out a small
# installation in a folder of its own and runs a few jobs against its SQLite database.
#   scripts/demo.sh                   the installation goes to build/demo
#   DEMO_DIR=/tmp/kb scripts/demo.sh  elsewhere
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

# What the build needs (the database servers of scripts/test.sh are for the tests alone);
# the build folder and its options are those of scripts/test.sh, which builds on this.
EnsurePackages cmake g++ make pkg-config libgtest-dev libsqlite3-dev sqlite3 unixodbc-dev

build_dir=${BUILD_DIR:-build}
demo_dir=${DEMO_DIR:-$build_dir/demo}
echo "Kerbolin wird in $build_dir/ gebaut ..."
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DKERBOLIN_SANITIZE="${SANITIZE:-}" >/dev/null
# What an installation holds, as CMakeLists.txt lists it in kerbolin_installation.
cmake --build "$build_dir" -j"$(nproc)" --target kerbolin_installation >/dev/null

# The installation:
#   programm/            what `cmake --install` puts in place: bin/, the README, the demo files
#   Files/Pellacord.Ini  the system configuration file, two folders above the working folder
#   jobs/demo/           the jobs' working folder: query definition file and database
rm -rf "$demo_dir"
mkdir -p "$demo_dir"
demo_dir=$(cd "$demo_dir" && pwd)
cmake --install "$build_dir" --prefix "$demo_dir/programm" >/dev/null
export PATH="$demo_dir/programm/bin:$PATH"
samples="$demo_dir/programm/share/kerbolin/demo"
work="$demo_dir/jobs/demo"
mkdir -p "$work"
cd "$work"

Title() { printf '\n=== %s\n' "$*"; }
Echo() {  # prints a command line, quoting what a shell would need quoted
  local arg
  printf '$'
  for arg in "$@"; do
    if [[ $arg =~ ^[A-Za-z0-9_./:=-]+$ ]]; then printf ' %s' "$arg"; else printf " '%s'" "$arg"; fi
  done
  printf '\n'
}
Show() {  # prints a command, then runs it
  Echo "$@"
  "$@"
}
ShowFile() {  # a file's lines, a CR before the line feed shown as \r
  printf -- '--- %s\n' "$1"
  sed -e 's/\r$/\\r/' -e 's/^/    /' "$1"
}
ShowRun() {  # a kerbolin call that may fail; its exit status is shown, not fatal
  Echo "$@"
  local status=0
  "$@" || status=$?
  printf '(Exit-Status %d)\n' "$status"
}

Title "Installation in $demo_dir"
cp "$samples/Kerbolin.DEMO.INI" .
sqlite3 firma.db < "$samples/firma.sql"
echo "Arbeitsverzeichnis: $work"
echo "Abfragedatei Kerbolin.DEMO.INI und Datenbank firma.db (aus firma.sql) liegen dort."

Title "Systemkonfiguration mit kerbolin-config schreiben"
config=../../Files/Pellacord.Ini
Show kerbolin-config set "$config" NET8 --value sqlite:firma.db
# kerbolin drops the last character of SCHEMA; SQLite's schema is the file's name.
Show kerbolin-config set "$config" SCHEMA --value 'firma;'
Show kerbolin-config set "$config" LOGIN --value demo
echo '$ printf "geheim\n" | kerbolin-config set' "$config" PASS
printf 'geheim\n' | kerbolin-config set "$config" PASS
Show kerbolin-config set "$config" DB_SYSTEM --value DEMO
Show kerbolin-config list "$config"
Show kerbolin-config check "$config"
ShowFile "$config"

Title "Der Aufruf aus dem Beispiel: GETSCHEMA fuer \"TEST AG\""
ShowRun kerbolin GETSCHEMA GetSchm.Bat Dummy "TEST AG"
ShowFile GetSchm.Bat
echo "Ein Windows-Job ruft 'CALL GetSchm.Bat' und findet %SCHEMA%, %KUNDENNR% und %ORT%."

Title "Werte mit Sonderzeichen: Kunde 1002 als Batch-Datei"
ShowRun kerbolin KUNDE kunde.bat Dummy 1002
ShowFile kunde.bat
echo "Vor & | < > ( ) \" ^ steht ein ^, % ist verdoppelt: die Variablen halten den Wert genau."
echo "Wegen des ! stehen die set-Zeilen ein zweites Mal da, fuer Jobs mit verzoegerter Erweiterung."

Title "Dieselbe Sektion als Shell-Datei fuer einen Linux-Job: Kunde 1003"
ShowRun kerbolin KUNDE kunde.sh Dummy 1003
ShowFile kunde.sh
echo "Was ein Job bekommt, der die Datei mit '.' einliest:"
sh -c '. ./kunde.sh && printf "    %s=[%s]\n" KUNDE "$KUNDE" ORT "$ORT" BEMERKUNG "$BEMERKUNG"'

Title "Ein Linux-Job: der letzte Auftrag von Kunde 1001 (job.sh)"
cp "$samples/job.sh" .
Show ./job.sh 1001
ShowFile auftrag.sh

Title "Ein Wert mit Zeilenumbruch passt in keine set-Zeile: Kunde 1004"
ShowRun kerbolin KUNDE kunde.bat Dummy 1004
echo "kunde.bat ist unveraendert geblieben:"
ShowFile kunde.bat
echo "In einer Shell-Datei steht der Zeilenumbruch sicher zwischen den Hochkommas:"
ShowRun kerbolin KUNDE kunde.sh Dummy 1004
ShowFile kunde.sh

Title "Fertig"
echo "Die Demo-Installation liegt in $demo_dir; die Tests laufen mit scripts/test.sh."
