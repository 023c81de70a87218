#!/usr/bin/env bash
# Installs the Debian packages the reader, its tests and its tools need, and
# the web edition's module player from the npm registry (pinned, its
# integrity checked against tools/web/player/package-lock.json, no install
# scripts run). Does nothing when they are all present; uses sudo when not
# root.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake pkg-config clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev
  libopenmpt-dev libcdio-dev libcdio-paranoia-dev libgif-dev
  libsndfile1-dev libspeechd-dev libespeak-ng-dev espeak-ng-data
  libcairo2-dev console-setup-linux
  fonts-liberation fonts-dejavu-core
  xvfb xdotool imagemagick
  chromium python3 desktop-file-utils curl iproute2
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# npm comes with Debian's npm, or with a Node.js of another source.
command -v npm >/dev/null 2>&1 || missing+=(npm)

# The player the web edition copies into every site: the version and the
# hash the lock file names, or nothing.
player() {
  local dir=$here/tools/web/player
  local want
  want=$(sed -n 's/.*"chiptune3": "\(.*\)".*/\1/p' "$dir/package.json")
  if [[ -f $dir/node_modules/chiptune3/package.json ]] &&
     grep -q "\"version\": \"$want\"" "$dir/node_modules/chiptune3/package.json"; then
    return 0
  fi
  echo "Installing the web edition's module player (chiptune3 $want) from the npm registry"
  if ! (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
    echo "error: npm could not install chiptune3 $want into $dir/node_modules; check the network" >&2
    exit 1
  fi
}

if ((${#missing[@]} == 0)); then
  player
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: these packages are missing and this user is not root and has no sudo: ${missing[*]}" >&2
  echo "       install them as root with: apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -qq; then
  echo "error: apt-get update failed; check the network and the package sources" >&2
  exit 1
fi
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "error: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
player
