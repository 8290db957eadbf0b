#!/usr/bin/env bash
# Installs the build folder given into a temporary root and checks what a desktop reads from it:
# the desktop entry and the AppStream file with their validators (offline), the document type with
# the MIME database, every icon at the size its folder names, the manual pages, the copyright
# file and the changelog. Exits 77, which the test reports
# as skipped, when a checking tool is missing.
set -euo pipefail
build=$1
id=mobi.orvanta.kestrin.OrvantaPageEditor

skip() { echo "SKIPPED: $1 is not installed, so the installed files cannot be checked (scripts/deps.sh installs it)"; exit 77; }
command -v desktop-file-validate >/dev/null || skip "desktop-file-validate (desktop-file-utils)"
command -v update-mime-database >/dev/null || skip "update-mime-database (shared-mime-info)"
if command -v appstreamcli >/dev/null; then
    validate_metainfo() { appstreamcli validate --no-net "$1"; }
elif command -v appstream-util >/dev/null; then
    validate_metainfo() { appstream-util validate-relax --nonet "$1"; }
else
    skip "appstreamcli (appstream) or appstream-util"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
share=$root/usr/share
fail() { echo "FAIL: $1"; exit 1; }

[[ -x $root/usr/bin/OrvantaPageEditor ]] || fail "the program is not installed in bin/"
# The web engine's module is where the program looks for it, and neither carries the build
# tree's run path.
module=$root/usr/bin/$(cat "$build/web-module-from-bin.txt")
[[ -f $module ]] || fail "the web engine's module is not at $module, where the program looks for it"
for file in "$root/usr/bin/OrvantaPageEditor" "$module"; do
    ! readelf -dW "$file" | grep -q 'R.*PATH' || fail "$file keeps a run path"
done

entry=$share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
grep -qx 'Exec=OrvantaPageEditor %f' "$entry" || fail "the desktop entry does not pass the file on"
grep -qx 'MimeType=application/x-orvanta-page;' "$entry" || fail "the desktop entry names no document type"
grep -q '^Name\[ru\]=' "$entry" && grep -q '^Comment\[ru\]=' "$entry" || fail "no Russian name or comment"

validate_metainfo "$share/metainfo/$id.metainfo.xml" || fail "the AppStream file does not validate"
grep -q '<screenshot ' "$share/metainfo/$id.metainfo.xml" || fail "the AppStream file has no screenshot"

update-mime-database "$share/mime" 2>/dev/null || fail "update-mime-database refuses the MIME type"
grep -qx '50:application/x-orvanta-page:\*\.ov' "$share/mime/globs2" || fail "*.ov is not mapped to its type"

# A PNG's width and height are the big-endian numbers at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for size in 16 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $icon ]] || fail "no ${size}x${size} icon"
    [[ $(png_size "$icon") == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
[[ -s $share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no scalable icon"

# gzip -9n leaves the name and the time out: the four bytes of the time are zero.
gzip_stamp() { od -An -tu1 -j4 -N4 "$1" | tr -s ' '; }
version=$(sed -n 's/^project(OrvantaPageEditor VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
for page in man/man1 man/ru/man1; do
    manual=$share/$page/OrvantaPageEditor.1.gz
    [[ -f $manual ]] || fail "no manual page in $page"
    [[ $(gzip_stamp "$manual") == " 0 0 0 0" ]] || fail "$manual carries a time stamp"
    zcat "$manual" | grep -q "^\.TH ORVANTAPAGEEDITOR 1 .*\"Orvanta Page Editor $version\"" \
        || fail "$manual does not name the program's version $version"
done
zcat "$share/man/ru/man1/OrvantaPageEditor.1.gz" | grep -q '^\.SH ОПИСАНИЕ' || fail "the Russian manual page is not Russian"
docs=$share/doc/orvanta-page-editor
head -1 "$docs/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not machine-readable"
zcat "$docs/changelog.gz" | head -1 | grep -q "^orvanta-page-editor ($version) " \
    || fail "the changelog does not start with version $version"
# A build with Debian's hardening flags binds at once, keeps its relocations read-only and guards
# its stack.
cache=$build/CMakeCache.txt
if grep -qx 'OV_HARDEN:BOOL=ON' "$cache" && ! grep -qx 'OV_SANITIZE:BOOL=ON' "$cache" \
    && ! grep -q '^OV_DPKG_BUILDFLAGS:FILEPATH=.*NOTFOUND' "$cache"; then
    program=$root/usr/bin/OrvantaPageEditor
    grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -dW "$program")" || fail "the program does not bind at once (bindnow)"
    grep -q GNU_RELRO <<<"$(readelf -lW "$program")" || fail "the program has no read-only relocations (relro)"
    grep -q __stack_chk_fail <<<"$(readelf -W --dyn-syms "$program")" || fail "the program's stack is not guarded"
fi
echo "The installed files pass the desktop's validators."
