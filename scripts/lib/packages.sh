# Installing Debian packages only when they are missing. Sourced by the project's scripts.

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
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Prints the path of the ODBC driver library $1 for the machine's own architecture; copies
# for other architectures (multiarch, e.g. i386 beside amd64) cannot be loaded by our build.
OdbcDriverPath() {
  local multiarch
  multiarch=$(gcc -print-multiarch 2>/dev/null || true)
  ls "/usr/lib/$multiarch/odbc/$1" 2>/dev/null | head -n 1
}
