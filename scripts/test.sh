#!/usr/bin/env bash
# Installs what is missing, builds every flavour and runs every test:
# unit tests optimised and under AddressSanitizer + UndefinedBehaviorSanitizer,
# the threaded tests under ThreadSanitizer, and the end-to-end test of the real
# program on a JACK server and an X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
mkdir -p build

echo "== optimised build and unit tests"
scripts/build.sh release Release
ctest --test-dir build/release -j "$(nproc)" --output-on-failure --no-tests=error

echo "== Debug build under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/build.sh asan Debug -DTALLOWMERE_SANITIZERS=address,undefined -DTALLOWMERE_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
    ctest --test-dir build/asan -j "$(nproc)" --output-on-failure --no-tests=error

echo "== threaded tests under ThreadSanitizer"
scripts/build.sh tsan RelWithDebInfo -DTALLOWMERE_SANITIZERS=thread -DTALLOWMERE_BUILD_BENCH=OFF -- TallowmereThreadTests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    build/tsan/tests/TallowmereThreadTests

echo "== end-to-end: the standalone program on JACK and Xvfb"
tests/e2e/run.sh build/release
