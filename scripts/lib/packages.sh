# Sourced: installs the Debian packages of a list file (one a line, # comments)
# that are missing, as root or through sudo.

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# install_missing_packages <list file> [more package names…]
install_missing_packages() {
  local list=$1 package
  shift
  local wanted missing=()
  mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$list")
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  missing+=("$@")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
