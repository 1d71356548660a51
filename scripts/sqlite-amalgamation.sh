#!/usr/bin/env bash
# Makes SQLite's amalgamation (sqlite3.c and sqlite3.h) from Debian's own source package,
# with Debian's patches, for the Windows build, which links SQLite in: Debian has no SQLite
# for mingw. The source comes from the archive the machine takes its SQLite from, through a
# source list of this script's own (the system's apt configuration stays as it is). Made
# once; later calls reuse it. Prints the version, and the amalgamation's folder last.
#   scripts/sqlite-amalgamation.sh              in build-sqlite/amalgamation
#   SQLITE_BUILD_DIR=dir scripts/sqlite-amalgamation.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

work=${SQLITE_BUILD_DIR:-build-sqlite}
mkdir -p "$work"
work=$(cd "$work" && pwd)
out="$work/amalgamation"
if [ -f "$out/sqlite3.c" ] && [ -f "$out/sqlite3.h" ] && [ -f "$out/VERSION" ]; then
  echo "SQLite $(cat "$out/VERSION") (amalgamation made before)" >&2
  echo "$out"
  exit 0
fi

# dpkg-source unpacks and patches; configure needs a C compiler; tclsh writes sqlite3.c.
EnsurePackages dpkg-dev gcc make tcl libsqlite3-0

# The archives that offer the machine's SQLite, as apt shows them ("500 URI SUITE/...").
mapfile -t archives < <(apt-cache policy libsqlite3-0 | awk '$1 ~ /^[0-9]+$/ && $2 ~ /:\/\// {print $2}' | sort -u)
if [ ${#archives[@]} -eq 0 ]; then
  echo "apt knows no archive that offers libsqlite3-0" >&2
  exit 1
fi

# The same archives' source indexes: each "deb" entry of the system's lists that names one
# of them, as "deb-src". One-line lists and deb822 .sources files alike.
apt_dir="$work/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
wanted=" ${archives[*]} "
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  awk -v wanted="$wanted" '
    $1 == "deb" {
      uri = ($2 ~ /^\[/) ? "" : $2
      for (i = 2; i <= NF && uri == ""; i++) if ($i ~ /\]$/) uri = $(i + 1)
      sub(/\/$/, "", uri)
      if (index(wanted, " " uri " ") || index(wanted, " " uri "/ ")) { $1 = "deb-src"; print }
    }' "$list"
done >"$apt_dir/sources.list"
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] || continue
  awk -v wanted="$wanted" '
    BEGIN { RS = ""; ORS = "\n\n" }
    {
      n = split($0, lines, "\n"); deb = 0; match_uri = 0; text = ""
      for (i = 1; i <= n; i++) {
        line = lines[i]
        if (line ~ /^Types:/ && line ~ /[ \t]deb([ \t]|$)/) { deb = 1; line = "Types: deb-src" }
        if (line ~ /^URIs:/) {
          m = split(line, uris, /[ \t]+/)
          for (j = 2; j <= m; j++) {
            u = uris[j]; sub(/\/$/, "", u)
            if (index(wanted, " " u " ") || index(wanted, " " u "/ ")) match_uri = 1
          }
        }
        text = text line "\n"
      }
      if (deb && match_uri) print text
    }' "$list"
done >"$apt_dir/sources.list.d/archive.sources"

apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
echo "SQLite source from: ${archives[*]}" >&2
apt-get "${apt_options[@]}" update -qq
src="$work/source"
rm -rf "$src"
mkdir -p "$src"
(cd "$src" && apt-get "${apt_options[@]}" source --download-only -qq sqlite3 >/dev/null)
dsc=$(ls "$src"/sqlite3_*.dsc)
version=$(sed -n 's/^Version: //p' "$dsc")
# apt has checked the files against the archive's signed index; dpkg-source checks them
# again, applies Debian's patches and warns that it lacks the uploader's key.
if ! dpkg-source -x "$dsc" "$src/tree" >"$src/unpack.log" 2>&1; then
  cat "$src/unpack.log" >&2
  exit 1
fi

mkdir -p "$src/tree/bld"
(cd "$src/tree/bld" && ../configure --disable-tcl >configure.log 2>&1 &&
  make sqlite3.c >make.log 2>&1) || {
  tail -n 30 "$src/tree/bld/configure.log" "$src/tree/bld/make.log" >&2
  exit 1
}
rm -rf "$out"
mkdir -p "$out"
cp "$src/tree/bld/sqlite3.c" "$src/tree/bld/sqlite3.h" "$out/"
echo "$(sed -n 's/^#define SQLITE_VERSION  *"\(.*\)"/\1/p' "$out/sqlite3.h"), Debian $version" \
  >"$out/VERSION"
rm -rf "$src/tree" "$apt_dir"
echo "SQLite $(cat "$out/VERSION") (amalgamation made now)" >&2
echo "$out"
