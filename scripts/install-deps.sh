#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need, only
# those that are missing. Runs apt-get update once, and only when something is
# missing; uses sudo when not root. Never asks anything.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6printsupport6
  libpq-dev postgresql-15
  libgtest-dev
  fonts-liberation fonts-dejavu-core
  cups-daemon cups-client poppler-utils
  xvfb xauth
  xdotool x11-utils imagemagick openbox
  nftables
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
