# shellcheck shell=bash
# Sourced by cross/cross_test.sh and packaging/build_deb.sh: the ARM architectures the suite is
# built for, and the Debian packages a step needs, installed with apt when run as root or else
# named, with the commands that install them.

# The GNU triple of a Debian ARM architecture and qemu's name for it; fails for any other.
target_of() {
  case "$1" in
    arm64) echo "aarch64-linux-gnu aarch64" ;;
    armhf) echo "arm-linux-gnueabihf arm" ;;
    *) return 1 ;;
  esac
}

is_root() {
  [ "$(id -u)" -eq 0 ]
}

# Those of the packages (NAME or NAME:ARCH) that are not installed, one a line.
missing_packages() {
  local package
  for package in "$@"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
      echo "$package"
    fi
  done
}

# The architectures of packages NAME:ARCH that dpkg does not take packages of yet, one a line.
missing_architectures() {
  local known package architecture
  known=" $(dpkg --print-architecture) $(dpkg --print-foreign-architectures | tr '\n' ' ')"
  for package in "$@"; do
    [[ $package == *:* ]] || continue
    architecture=${package##*:}
    if [[ $known != *" $architecture "* ]]; then
      echo "$architecture"
      known+="$architecture "
    fi
  done
}

# What dpkg-buildpackage needs to build the suite's package for a Debian architecture on this
# machine: the build's own tools and debhelper (which brings dpkg-dev); for another architecture
# also its cross compilers and that architecture's C and C++ libraries, from which dpkg-shlibdeps
# reads the package's dependencies (the cross compilers' copies, /usr/<triple>/lib, have none).
# One a line.
package_build_needs() {
  printf '%s\n' build-essential cmake debhelper git
  if [ "$1" != "$(dpkg --print-architecture)" ]; then
    printf '%s\n' "crossbuild-essential-$1" "libc6:$1" "libstdc++6:$1"
  fi
}

# install_packages WHO PACKAGE...: every package (NAME or NAME:ARCH) installed, each missing
# architecture added to dpkg's first. Run as root, it installs them; otherwise it names them and
# the commands, and fails. WHO begins each line it writes.
install_packages() {
  local who=$1 missing architectures architecture commands=""
  shift
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  mapfile -t architectures < <(missing_architectures "${missing[@]}")
  if ! is_root; then
    for architecture in "${architectures[@]}"; do
      commands+="dpkg --add-architecture $architecture; "
    done
    [ ${#architectures[@]} -eq 0 ] || commands+="apt-get update; "
    echo "$who: missing Debian packages: ${missing[*]}" >&2
    echo "  as root: ${commands}apt-get install --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  for architecture in "${architectures[@]}"; do
    echo "$who: adding the architecture $architecture to dpkg's"
    dpkg --add-architecture "$architecture" || return 1
  done
  echo "$who: installing ${missing[*]}"
  # Other programs may be using apt right now: wait for its lock rather than fail.
  apt-get -o DPkg::Lock::Timeout=600 update -qq || return 1
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
}
