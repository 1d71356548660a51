#!/usr/bin/env bash
# Builds the Debian package into build/packages, checks what it holds and that its programs
# run, and prints its path.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

# dpkg-dev brings dpkg-shlibdeps, which finds the library packages the programs need.
EnsurePackages cmake g++ make pkg-config libgtest-dev libsqlite3-dev sqlite3 unixodbc-dev \
  dpkg-dev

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
for path in usr/bin/kerbolin usr/bin/kerbolin-config usr/share/doc/kerbolin/README.md \
  usr/share/kerbolin/demo/firma.sql usr/share/kerbolin/demo/Kerbolin.DEMO.INI \
  usr/share/kerbolin/demo/job.sh; do
  if ! grep -q " \./$path\$" <<<"$contents"; then
    echo "$deb lacks /$path" >&2
    exit 1
  fi
done
dpkg-deb --field "$deb" Depends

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
echo "$deb"
