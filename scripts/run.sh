#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor. With no display it starts under a
# virtual one for a few seconds and saves a screenshot, to show that it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
bash scripts/build.sh build -DOV_BUILD_TESTS=OFF
# The web view's engine will not start as root with its sandbox on; ordinary users keep the sandbox.
if [[ $EUID -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec build/app/OrvantaPageEditor
fi
echo "No display: starting the editor under Xvfb for 8 seconds."
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    build/app/OrvantaPageEditor & pid=$!
    sleep 8
    import -window root build/run-screenshot.png
    kill $pid'
echo "Screenshot of the running editor: build/run-screenshot.png"
