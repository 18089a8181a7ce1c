#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the browser and the tests need and
# this machine does not have yet. Does nothing when everything is present.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev
  libjpeg-dev libpng-dev zlib1g-dev libmount-dev
  libwebp-dev libtiff-dev libheif-dev libexif-dev liblcms2-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps imagemagick
  libjpeg-turbo-progs libgif-dev
  webp libtiff-tools libheif-examples
  clang
  desktop-file-utils
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=0

# Installs those of the named packages that are not installed yet.
install_missing() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$updated" -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "${packages[@]}"

# The sanitizer and fuzzer runtimes of the clang that is installed, whatever its version.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "install-deps.sh: cannot tell the version of the installed clang" >&2
  exit 1
fi
install_missing "libclang-rt-${clang_major}-dev"
