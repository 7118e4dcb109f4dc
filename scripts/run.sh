#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
echo "Building the program into build/release (the first build takes about three minutes, later ones seconds)"
scripts/build.sh release Release -- TallowmereGuitarAmp_Standalone TallowmereRender
echo "Starting the program"
exec "build/release/TallowmereGuitarAmp_artefacts/Release/Standalone/Tallowmere Guitar Amp"
