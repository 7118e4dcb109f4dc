#!/usr/bin/env bash
# The real standalone program, started as a user would, on a JACK server with
# its dummy driver and a virtual X display: a tone on input 2 must come out on
# both outputs through the default chain, unbroken, and a tone on input 1 not
# at all.
#   tests/e2e/run.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
app="$build/TallowmereGuitarAmp_artefacts/Release/Standalone/Tallowmere Guitar Amp"
check="$build/tests/TallowmereToneCheck"
out="$build/test-output/e2e"
client="Tallowmere Guitar Amp"

rm -rf "$out"
mkdir -p "$out/home/.config"
work=$(mktemp -d)

export JACK_DEFAULT_SERVER="tallowmere-e2e-$$"
export JACK_NO_AUDIO_RESERVATION=1
export HOME="$out/home"

pids=()
cleanup()
{
    # Never -9 for jackd: a killed server leaves its shared memory behind.
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
    rm -f /dev/shm/jack_sem.*"$JACK_DEFAULT_SERVER"* 2>/dev/null || true
}
trap cleanup EXIT

sed -e 's/@RATE@/48000/' "$here/settings.xml" > "$HOME/.config/$client.settings"

jackd --no-realtime -d dummy -r 48000 -p 256 -C 2 -P 2 > "$out/jackd.log" 2>&1 &
pids+=($!)
timeout 20 jack_wait -w > "$out/jack_wait.log" 2>&1

Xvfb -displayfd 3 -screen 0 1024x768x24 3> "$work/display" > "$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

"$app" > "$out/app.log" 2>&1 &
app_pid=$!
pids=("$app_pid" "${pids[@]}")

for _ in $(seq 100); do
    timeout 5 jack_lsp 2>/dev/null | grep -q "^$client:out_2$" && break
    sleep 0.2
done
timeout 5 jack_lsp -c > "$out/ports.txt" 2>&1 || true
grep -q "^$client:in_2$" "$out/ports.txt" || { echo "the program did not open the JACK device"; cat "$out/app.log"; exit 1; }
sleep 1

# Input 1 carries 450 Hz at -6 dBFS, input 2 carries 1000 Hz at -12 dBFS; both
# lie on the 50 Hz grid of the level windows, so neither leaks into the other.
sox -n -r 48000 -b 24 -c 2 "$work/in.wav" synth 3 sine 450 sine 1000 remix 1v0.5 2v0.25

timeout 20 jack-record -p "$client:out_%d" -n 2 -t 5 "$out/out.wav" > "$out/record.log" 2>&1 &
record_pid=$!
sleep 0.5
JACK_PLAY_CONNECT_TO="$client:in_%d" timeout 20 jack-play "$work/in.wav" > "$out/play.log" 2>&1

import -window root "$out/window.png"
wait "$record_pid"

status=0
for channel in 0 1; do
    # The preamp and cabinet shape the tone; its fundamental stays well audible.
    "$check" "$out/out.wav" "$channel" 1000 -30 0 steady || status=1
    "$check" "$out/out.wav" "$channel" 450 -200 -70 || status=1
done

kill -0 "$app_pid" 2>/dev/null || { echo "the program died"; cat "$out/app.log"; status=1; }
echo "window screenshot: $out/window.png"
[ $status -eq 0 ] && echo "end-to-end: 1 passed, 0 failed" || echo "end-to-end: 0 passed, 1 failed"
exit $status
