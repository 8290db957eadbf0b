#!/usr/bin/env bash
# Checks the dependency rule of the source tree and prints each breach:
#  - core/ includes no Qt header and nothing outside core/;
#  - the folders' includes form no cycle (tsort finds one);
#  - a feature folder of gui/ includes, of gui/, only gui/editor (the editor widget every command
#    works on) and gui/widgets; gui/mainwindow, which puts the window together, includes anything;
#  - no product file is longer than 500 lines.
set -uo pipefail
cd "$(dirname "$0")/.."

shared_folders=(gui/widgets gui/editor)

breaches=0
breach() { echo "$1"; breaches=$((breaches + 1)); }

# Where a quoted include of `file` resolves: beside it, under core/, then under gui/; sets
# `target` (empty when generated, such as texts/Version.h). No subshells: this runs per include.
resolve() {
    local file=$1 include=$2 candidate
    target=
    for candidate in "${file%/*}/$include" "core/$include" "gui/$include"; do
        [[ -f $candidate ]] && { target=$candidate; return; }
    done
}

is_shared() {
    local folder
    for folder in "${shared_folders[@]}"; do [[ $1 == "$folder" ]] && return 0; done
    return 1
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
    from=${file%/*}
    if [[ $from == core/* ]] && grep -q '^#include <Q' "$file"; then
        breach "$file: core/ includes a Qt header"
    fi
    while IFS= read -r include; do
        resolve "$file" "$include"
        [[ -z $target ]] && continue
        to=${target%/*}
        [[ $to == "$from" ]] && continue
        echo "$from $to" >>"$edges"
        if [[ $from == core/* && $to != core/* ]]; then
            breach "$file: core/ includes $target"
        elif [[ $from == gui/* && $to == gui/* && $from != gui/mainwindow ]] \
            && ! is_shared "$to"; then
            breach "$file: includes $target; a feature folder uses only gui/editor and gui/widgets"
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find core gui app -name '*.h' -o -name '*.cpp' | sort)

if ! sort -u "$edges" | tsort >/dev/null 2>"$edges.loop"; then
    breach "the folders include each other in a cycle:$(sed -n 's/^tsort: / /p' "$edges.loop" | tr -d '\n')"
fi
rm -f "$edges.loop"

while read -r lines file; do
    [[ $file == total ]] && continue
    ((lines > 500)) && breach "$file: $lines lines, more than 500"
done < <(find core gui app -name '*.h' -o -name '*.cpp' | xargs wc -l)

((breaches == 0)) && echo "The layers hold: core/ stands alone, the folders form no cycle, no file passes 500 lines."
((breaches == 0))
