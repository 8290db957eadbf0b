#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, with no display needed: in a
# plain build, and the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests run side by side, one more than there are cores (the window tests spend a third of their
# time waiting on timers and the web engine): each has its own settings and data folders,
# temporary folders and ports.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
jobs=$(($(nproc) + 1))
# How long each step took, printed as it ends; ctest gives the tests' own.
phase() { echo "== $1 took ${SECONDS} s"; SECONDS=0; }
phase "installing what was missing"

bash scripts/build.sh build
phase "the plain build"

# The sanitizer tree builds at the lowest priority while the plain tests run: those spend much of
# their time waiting on windows and timers, and the build takes what they leave of the cores. It is
# built by clang without optimisation: the sanitizers find as much at -O0 (optimisation can only
# remove checked accesses), and clang compiles the instrumented tree in half the time g++ takes
# (gold cannot link what clang instruments; lld can, and fast). The text core alone is built at
# -O1: the tests push megabytes through it, and optimising it costs the build ~10 s and saves the
# tests ~20. It compiles source by source, so that each source shows it includes what it uses.
# The plain tree stays with g++, the compiler the package is built with.
mkdir -p build-asan
nice -n 19 bash scripts/build.sh build-asan -DOV_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1" -DOV_CORE_OPTIMISE=-O1 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld \
    -DOV_UNITY=OFF \
    >build-asan/build.log 2>&1 &
asan_build=$!
echo "Building the sanitizer tree meanwhile (log: build-asan/build.log)."
failed=()
ctest --test-dir build --output-on-failure --timeout 300 -j"$jobs" || failed+=("plain tests")
phase "the plain tests"
if ! wait "$asan_build"; then
    tail -n 40 build-asan/build.log
    echo "The sanitizer build failed; the whole log is build-asan/build.log."
    exit 1
fi
phase "the rest of the sanitizer build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure --timeout 600 -j"$jobs" || failed+=("sanitizer tests")
if ((${#failed[@]})); then
    echo "Failed: ${failed[*]}."
    exit 1
fi
