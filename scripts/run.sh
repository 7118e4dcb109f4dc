#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh release Release -DTALLOWMERE_BUILD_TESTS=OFF -DTALLOWMERE_BUILD_BENCH=OFF -- TallowmereGuitarAmp_Standalone
exec "build/release/TallowmereGuitarAmp_artefacts/Release/Standalone/Tallowmere Guitar Amp"
