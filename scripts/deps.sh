#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the tests and the run need and is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang qt6-base-dev qt6-webengine-dev libgl-dev
          xvfb xauth openbox x11-apps imagemagick fonts-dejavu-core libbenchmark-dev qt6-translations-l10n
          desktop-file-utils appstream shared-mime-info dpkg-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
