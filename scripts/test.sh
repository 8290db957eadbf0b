#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, with no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
bash scripts/build.sh build
ctest --test-dir build --output-on-failure --timeout 300
