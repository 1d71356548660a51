#!/usr/bin/env bash
# Builds Kerbolin and runs every test. Installs what a fresh Debian machine lacks first.
#   scripts/test.sh                      build in ./build and run the tests
#   BUILD_DIR=b SANITIZE=address,undefined scripts/test.sh
#                                        the same with sanitizers, in another folder
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

EnsurePackages cmake g++ make pkg-config libgtest-dev libsqlite3-dev sqlite3

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DKERBOLIN_SANITIZE="${SANITIZE:-}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
