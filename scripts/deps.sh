#!/usr/bin/env bash
# Installs, with apt-get, whatever is missing of what the build needs and of what the uses named as
# arguments need: test (the test suite), run (the editor, also under a virtual display), package
# (`cpack -G DEB`), bench (-DOV_BUILD_BENCH=ON), fuzz (-DOV_FUZZ=ON). Recommended packages are left
# out.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-webengine-dev libgl-dev libhunspell-dev)
for use in "$@"; do
    case $use in
        # Xvfb and openbox for the frame test, the font the editor tests measure, Qt's Russian
        # texts, the desktop files' validators; dpkg-dev so that the tested tree can be packaged;
        # the spelling dictionaries, which the window tests meet; clang, its sanitizer runtimes and lld
        # for the sanitizer tree.
        test) packages+=(xvfb openbox fonts-dejavu-core qt6-translations-l10n desktop-file-utils appstream
                         shared-mime-info dpkg-dev hunspell-ru hunspell-en-us clang libclang-rt-14-dev lld) ;;
        run) packages+=(xvfb xauth imagemagick fonts-dejavu-core qt6-translations-l10n hunspell-ru hunspell-en-us) ;;
        package) packages+=(dpkg-dev) ;;
        bench) packages+=(libbenchmark-dev hunspell-ru hunspell-en-us hyperfine) ;;
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        *) echo "deps.sh: unknown use '$use' (test, run, package, bench, fuzz)" >&2; exit 2 ;;
    esac
done
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
