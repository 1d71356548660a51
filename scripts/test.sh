#!/usr/bin/env bash
# Builds Kerbolin and runs every test. Installs what a fresh Debian machine lacks first,
# and starts throwaway PostgreSQL and MariaDB servers on loopback for the ODBC tests.
#   scripts/test.sh                      build in ./build and run the tests
#   BUILD_DIR=b SANITIZE=address,undefined scripts/test.sh
#                                        the same with sanitizers, in another folder
#   PG_TEST_PORT, MARIADB_TEST_PORT, PG_FAULTS_PORT
#                                        the test servers' ports (55432, 53306, 55435), so
#                                        that two checkouts can run their tests side by side
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
source scripts/lib/postgres.sh
source scripts/lib/mariadb.sh

# The README and docs/ first: a short README, every relative link a file.
bash scripts/check-docs.sh

EnsurePackages cmake g++ make pkg-config libgtest-dev libsqlite3-dev sqlite3 mksh zsh \
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc postgresql mariadb-server \
  mariadb-client odbc-mariadb

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DKERBOLIN_SANITIZE="${SANITIZE:-}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

# The demo builds only kerbolin_installation and then installs: a fresh folder that built
# that target alone must install without missing a file (unoptimised, for time; once, not
# again under sanitizers).
if [ -z "${SANITIZE:-}" ]; then
  install_check=$(mktemp -d /tmp/kerbolin-install-check.XXXXXX)
  cmake -S . -B "$install_check/build" -DCMAKE_BUILD_TYPE=Debug -DKERBOLIN_BUILD_TESTS=OFF \
    >/dev/null
  cmake --build "$install_check/build" -j"$(nproc)" --target kerbolin_installation >/dev/null
  if ! cmake --install "$install_check/build" --prefix "$install_check/prefix" >/dev/null; then
    echo "cmake --install needs a file that the target kerbolin_installation does not build:" \
      "add the target that makes it to kerbolin_installation in CMakeLists.txt" >&2
    exit 1
  fi
  rm -rf "$install_check"
fi

pg_dir=$(mktemp -d /tmp/kerbolin-pg.XXXXXX)
trap 'StopTestMariadb; StopTestPostgres; rm -rf "$pg_dir"' EXIT
StartTestPostgres "$pg_dir"
StartTestMariadb "$pg_dir/mariadb"
# The driver of the machine's own architecture: a machine with foreign architectures (i386
# for Wine, say) may hold another one that the tests cannot load.
export KERBOLIN_TEST_SQLITE_ODBC_DRIVER
KERBOLIN_TEST_SQLITE_ODBC_DRIVER=$(OdbcDriverPath libsqlite3odbc.so)

ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

# Faults of a database server: a PostgreSQL server of their own, which these tests stop,
# freeze and kill, so they run alone.
(
  trap 'StopTestPostgres' EXIT
  PG_TEST_PORT=${PG_FAULTS_PORT:-55435} StartTestPostgres "$pg_dir/faults"
  KERBOLIN_TEST_PG_FAULTS=1 "$build_dir/tests/kerbolin_faults" \
    --gtest_filter='PostgresFaultTest.*' --gtest_brief=1
)

# A server that is down must be a failed connect, not a hang.
StopTestPostgres
KERBOLIN_TEST_PG_STOPPED=1 "$build_dir/tests/kerbolin_e2e" \
  --gtest_filter='OdbcStoppedServerTest.*' --gtest_brief=1
