# Installing Debian packages only when they are missing. Sourced by the project's scripts.
#   KERBOLIN_APT_LOCK_WAIT   how many seconds to wait for the package manager's lock (300)

# Installs every named package that is not installed yet; runs apt-get update once first.
EnsurePackages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  AptGet update -qq
  AptGet install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Runs apt-get with its arguments (through sudo where we are not root). Another package
# installation (on a fresh machine often the unattended upgrades) holds the package manager's
# locks for minutes: while apt-get fails for a lock, this says so once and tries again every
# few seconds, for KERBOLIN_APT_LOCK_WAIT seconds at most; then it names the lock and fails.
AptGet() {
  local wait=${KERBOLIN_APT_LOCK_WAIT:-300} poll=${KERBOLIN_APT_LOCK_POLL:-5}
  local sudo="" errors lock said=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  errors=$(mktemp)
  local deadline=$((SECONDS + wait))
  while :; do
    if DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@" 2>"$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return 0
    fi
    lock=$(sed -n 's|.*Could not get lock \(/[A-Za-z0-9_/.-]*[A-Za-z0-9_-]\).*|\1|p' "$errors" |
      head -n 1)
    if [ -z "$lock" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      rm -f "$errors"
      echo "apt-get could not get the lock $lock within ${wait} s: another package" \
        "installation holds it (ps -ef | grep -e apt -e dpkg shows which). Let it finish," \
        "or set KERBOLIN_APT_LOCK_WAIT to wait longer, and run this script again." >&2
      return 1
    fi
    if [ -z "$said" ]; then
      echo "Waiting for $lock: another package installation holds it" \
        "(at most ${wait} s) ..." >&2
      said=1
    fi
    sleep "$poll"
  done
}

# Prints the path of the ODBC driver library $1 for the machine's own architecture; copies
# for other architectures (multiarch, e.g. i386 beside amd64) cannot be loaded by our build.
OdbcDriverPath() {
  local multiarch
  multiarch=$(gcc -print-multiarch 2>/dev/null || true)
  ls "/usr/lib/$multiarch/odbc/$1" 2>/dev/null | head -n 1
}
