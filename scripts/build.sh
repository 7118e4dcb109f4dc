#!/usr/bin/env bash
# Configures and builds one flavour of the program into build/<name>.
#   scripts/build.sh <name> <build type> [extra cmake arguments...] [-- targets...]
# Every option is passed on every configure, so whichever command configured a
# folder before (run.sh or test.sh) cannot leave its choices in the cache.
# JOBS limits the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

name=$1 type=$2
shift 2

cmake_args=(-DTALLOWMERE_BUILD_TESTS=ON -DTALLOWMERE_BUILD_BENCH=ON -DTALLOWMERE_BUILD_TOOLS=OFF -DTALLOWMERE_SANITIZERS=)
while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=("$@")

log="build-$name.log"
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE="$type" "${cmake_args[@]}" > "$log" 2>&1 || { tail -50 "$log"; exit 1; }
target_args=()
for target in "${targets[@]}"; do target_args+=(--target "$target"); done

# The build's own percentages, one line each ten per cent, so a first build
# (a few minutes) does not pass in silence; the full output goes to the log.
set +e
cmake --build "build/$name" -j "${JOBS:-$(nproc)}" "${target_args[@]}" 2>&1 \
    | tee -a "$log" \
    | awk -v name="$name" '/^\[ *[0-9]+%\]/ { p = int(substr($0, 2, 3) / 10) * 10; if (p > shown) { shown = p; printf "  %s: %d%%\n", name, p; fflush() } }'
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { tail -50 "$log"; exit 1; }
