#!/usr/bin/env bash
# Configures and builds into the folder given (default build/); further arguments go to cmake and
# override the defaults here. The default keeps line tables only (-g1): enough for a backtrace or a
# sanitizer report to name file and line, and the build compiles about a third faster than with
# full debug information. Programs link with gold, which comes with binutils and links the test
# programs twice as fast as the default linker, and the web engine module.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold \
    -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=gold \
    "$@" >/dev/null
cmake --build "$dir"
