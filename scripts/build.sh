#!/usr/bin/env bash
# Configures and builds one flavour of the program into build/<name>.
#   scripts/build.sh <name> <build type> [extra cmake arguments...] [-- targets...]
# JOBS limits the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

name=$1 type=$2
shift 2

cmake_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=("$@")

export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"
cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE="$type" "${cmake_args[@]}" > "build-$name.log"
target_args=()
for target in "${targets[@]}"; do target_args+=(--target "$target"); done
cmake --build "build/$name" -j "${JOBS:-$(nproc)}" "${target_args[@]}" >> "build-$name.log" 2>&1 || { tail -50 "build-$name.log"; exit 1; }
