#!/usr/bin/env bash
# Remakes docs/screenshot.png, the editor with a page of sample markup, and docs/spelling.png, a
# page with misspelt words and a broken tag marked, drawn under a virtual display, so it needs no
# screen of its own. The spelling picture uses the installed Russian and English dictionaries.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOV_BUILD_TOOLS=ON >/dev/null
cmake --build build --target ov_screenshot
# The web view's engine will not start as root with its sandbox on; ordinary users keep the sandbox.
if [[ $EUID -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
mkdir -p docs
xvfb-run -a -s "-screen 0 1280x900x24" build/tools/ov_screenshot docs/screenshot.png
xvfb-run -a -s "-screen 0 1280x900x24" build/tools/ov_screenshot docs/spelling.png spelling
echo "Saved docs/screenshot.png and docs/spelling.png"
