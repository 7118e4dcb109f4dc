#!/usr/bin/env bash
# The real standalone program, started as a user would, on a JACK server with
# its dummy driver and a virtual X display:
# - a tone on input 2 comes out on both outputs through the default chain and
#   a tone on input 1 does not come out at all;
# - the output stays unbroken while the mouse crosses the settings strip;
# - every slot button shows its panel; screenshots are kept;
# - the tuner in slot 1 names the note of a played tone and its pitch;
# - hostile impulse-response files dropped on the power amp's panel leave
#   cabinet 0 playing, and the program quits at once and saves its settings;
# - values set on the panels survive a quit and a restart, and a state loaded
#   from "Options" while playing sounds and shows as a start with it (restart.sh).
# The test's own JACK client (PlayRecord.cpp) plays the inputs and records the
# outputs in one process callback, so a busy machine cannot drop a recording.
# Each section reports on its own and keeps its own logs in
# BUILD_DIR/test-output/e2e; the run ends with a summary line whatever happens.
#   tests/e2e/run.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
app="$build/TallowmereGuitarAmp_artefacts/Release/Standalone/Tallowmere Guitar Amp"
check="$build/tests/TallowmereToneCheck"
play_record="$build/tests/TallowmerePlayRecord"
out="$build/test-output/e2e"
client="Tallowmere Guitar Amp"

rm -rf "$out"
mkdir -p "$out/home/.config"
work=$(mktemp -d)

export JACK_DEFAULT_SERVER="tallowmere-e2e-$$"
export JACK_NO_AUDIO_RESERVATION=1
export HOME="$out/home"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

#--- sections and the summary ----------------------------------------------------------
all_sections=7 passed=0 failed=0 section_name="" section_start_failures=0

section()  # NAME: ends the running section and starts the next
{
    end_section
    section_name=$1 section_start_failures=$failures
    echo "== $1"
}

end_section()
{
    [ -n "$section_name" ] || return 0
    if [ "$failures" -eq "$section_start_failures" ]; then
        passed=$((passed + 1)); echo "-- $section_name: passed"
    else
        failed=$((failed + 1)); echo "-- $section_name: FAILED"
    fi
    section_name=""
}

summary()
{
    end_section
    local not_run=$((all_sections - passed - failed))
    echo "screenshots, recordings and logs: $out"
    echo "end-to-end: $passed passed, $failed failed$([ "$not_run" -eq 0 ] || echo ", $not_run not run")"
    [ "$failed" -eq 0 ] && [ "$not_run" -eq 0 ]
}

pids=()
cleanup()
{
    # One at a time, the program before its servers: a server stopping while
    # its client goes keeps trying to reach it. Never -9 for jackd unless it
    # hangs: a killed server leaves its shared memory behind.
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || continue
        timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    rm -f /dev/shm/jack_sem.*"$JACK_DEFAULT_SERVER"* 2>/dev/null || true
}

# An unexpected stop (a failed command, a signal) fails the running section
# and still ends with the summary.
summarised=0
on_exit()
{
    local status=$?
    if [ "$summarised" -eq 0 ]; then
        [ -z "$section_name" ] || fail "section \"$section_name\" stopped (exit status $status)"
        summary || true
        status=1
    fi
    cleanup
    exit "$status"
}
trap on_exit EXIT
trap 'exit 130' INT TERM

# play_record IN.wav OUT.wav [LEAD [TAIL]]: plays IN into the program's inputs and
# records its outputs into $out/OUT.wav, with OUT.log beside it.
play_record()
{
    timeout 120 "$play_record" "$client" "$1" "$out/$2" "${@:3}" > "$out/${2%.wav}.log" 2>&1 \
        || { fail "playing and recording $2: $(tail -1 "$out/${2%.wav}.log")"; return 1; }
}
stumbled() { [ -s "$out/$1.xruns" ]; }  # OUT.wav: the server stumbled while recording it

#--- servers and the program ---------------------------------------------------
# Without real-time scheduling a 256-frame period (5 ms) misses its deadline
# whenever the machine is busy (the server's own timer is late then too);
# 1024 frames keep the test about the program, not the scheduler. In
# synchronous mode the server waits for every client's cycle before the next
# (up to the timeout), so a late thread delays the stream instead of leaving a
# stale buffer in it: the recordings hold the program's sound, whatever the load.
period=1024
sed -e "s/@PERIOD@/$period/" "$here/settings.xml" > "$HOME/.config/$client.settings"

section "the program starts on JACK and Xvfb"
jackd --sync --no-realtime --timeout 5000 -d dummy -r 48000 -p "$period" -C 2 -P 2 > "$out/jackd.log" 2>&1 &
pids+=($!)
timeout 20 jack_wait -w > "$out/jack_wait.log" 2>&1

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3> "$work/display" > "$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Starts the program and waits for its window and JACK ports; sets app_pid,
# window and where the editor lies on the screen. The editor (860 x 650)
# fills the window below its title bar, inside an equal border.
starts=0
start_program()
{
    starts=$((starts + 1))
    "$app" > "$out/app-$starts.log" 2>&1 &
    app_pid=$!
    pids=("$app_pid" "${pids[@]}")

    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name "^$client\$" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && timeout 5 jack_lsp 2>/dev/null | grep -q "^$client:out_2$" && break
        sleep 0.2
    done
    timeout 5 jack_lsp -c > "$out/ports.txt" 2>&1 || true
    [ -n "$window" ] && grep -q "^$client:in_2$" "$out/ports.txt" || return 1
    sleep 1

    eval "$(xdotool getwindowgeometry --shell "$window")"
    border=$(( (WIDTH - 860) / 2 ))
    editor_x=$(( X + border ))
    editor_y=$(( Y + HEIGHT - 650 - border ))
}

if ! start_program; then
    fail "the program did not open its window and the JACK device"; cat "$out/app-$starts.log"
    exit 1
fi

move_to() { xdotool mousemove $(( editor_x + $1 )) $(( editor_y + $2 )); }
shoot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1"; }

#--- panels -----------------------------------------------------------------------
section "every slot shows its panel"
move_to 430 600
sleep 0.5
shoot window.png

for slot in $(seq 0 7); do
    move_to $(( 20 + slot * 102 + 51 )) 161
    xdotool click 1
    move_to 430 640
    sleep 0.5
    shoot "slot-$slot.png"
    kill -0 "$app_pid" 2>/dev/null || { fail "the program ended after a click on slot $slot"; break; }
done

# Back to the first slot for playing.
move_to 71 161
xdotool click 1
move_to 430 640

#--- sound, with the mouse crossing the settings strip ------------------------------
section "sound through the default chain"
# Input 1 carries 450 Hz at -6 dBFS, input 2 carries 1000 Hz at -12 dBFS; both
# lie on the 50 Hz grid of the level windows, so neither leaks into the other.
sox -n -r 48000 -b 24 -c 2 "$work/in.wav" synth 5 sine 450 sine 1000 remix 1v0.5 2v0.25

sound_take()  # OUT.wav: plays while the mouse crosses the strip's background, lists, knobs and meters
{
    play_record "$work/in.wav" "$1" 0.5 1.5 &
    local player=$!
    sleep 1.5
    for _ in $(seq 4); do
        for place in "30 10" "55 36" "135 25" "300 12" "405 36" "485 25" "650 30" "780 25" "430 400"; do
            move_to $place
            sleep 0.08
        done
    done
    move_to 300 12
    sleep 0.4
    shoot strip-hovered.png
    wait "$player" || { fail "playing and recording $1"; return 1; }
}

sound_judge()  # OUT.wav
{
    local channel status=0
    for channel in 0 1; do
        # The gate lets it through; the overdrive, preamp and cabinet shape it (the
        # preamp saturates either way: the pedals move the 1 kHz level by 0.03 dB);
        # its fundamental stays well audible and steady.
        "$check" "$out/$1" "$channel" 1000 -30 0 steady || status=1
        # Nothing at 450 Hz: neither the input-1 tone nor the broadband clicks that
        # a glitch in the chain (a needless re-prepare, a dropout) would leave.
        "$check" "$out/$1" "$channel" 450 -200 -70 || status=1
    done
    return $status
}

# A take spoilt by the server's own stumbles is taken once more.
if sound_take out.wav && ! sound_judge out.wav; then
    if ! stumbled out.wav; then
        fail "the input-2 tone on both outputs, and nothing of input 1"
    else
        echo "the server stumbled while recording out.wav: once more"
        sound_take out-again.wav && { sound_judge out-again.wav || fail "the input-2 tone on both outputs, and nothing of input 1"; }
    fi
fi

#--- tuner: slot 1 names a played note and its pitch -------------------------------
section "the tuner names a played note"
# Low E, 82.41 Hz, with ten partials falling as 1/k on input 2 (input 1 silent).
# The tuner reads 65,536 samples (1.4 s) per block; after 5 s of the tone its
# read-out must show E and a frequency within 0.1 Hz of the tone's.
tuner_hz=82.41
tuner_tones=$(awk -v f="$tuner_hz" 'BEGIN { for (k = 1; k <= 10; ++k) printf "sine %.4f ", k * f }')
tuner_mix=$(awk 'BEGIN { for (k = 1; k <= 10; ++k) printf "%s%dv%.5f", (k > 1 ? "," : ""), k, 0.2 / k }')
# shellcheck disable=SC2086
sox -r 48000 -c 10 -n -b 24 "$work/tuner.wav" synth 8 $tuner_tones remix 0 "$tuner_mix"

move_to $(( 20 + 1 * 102 + 51 )) 161
xdotool click 1
move_to 430 640
play_record "$work/tuner.wav" tuner.wav 0 0.5 &
tuner_play_pid=$!
sleep 5
shoot tuner.png
wait "$tuner_play_pid" || true
"$build/tests/TallowmereTunerReadOutCheck" "$out/tuner.png" "$border" $(( HEIGHT - 650 - border )) \
    "$tuner_hz" 0.1 E "$out" || fail "the tuner's read-out"

kill -0 "$app_pid" 2>/dev/null || { fail "the program died"; cat "$out/app-$starts.log"; }

#--- hostile impulse-response files dropped on the power amp's panel, then quitting ---
section "hostile files dropped on the power amp, then a quick quit"
# Real XDND drops onto the drop area: first a one-frame (flat) response, which
# changes the sound and so shows that a drop reaches the program; then a WAV
# whose 2000-channel frames no reader buffer holds, which must be refused so
# that cabinet 0 plays again. Then a drop of each and, at once, a click on the
# window's close button: the program must end within a second and save its settings.
file_drop="$build/tests/TallowmereFileDrop"
drops="$out/drops"
mkdir -p "$drops"
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
wav_header() # CHANNELS BITS DATA_BYTES
{
    local align=$(($1 * $2 / 8))
    printf "RIFF$(le32 $((36 + $3)))WAVEfmt $(le32 16)$(le16 1)$(le16 "$1")$(le32 44100)$(le32 $((44100 * align)))$(le16 $align)$(le16 "$2")data$(le32 "$3")"
}
{ wav_header 1 16 2; printf '\x00\x40'; } > "$drops/flat.wav"
{ wav_header 2000 16 40000; head -c 40000 /dev/urandom; } > "$drops/two-thousand-channels.wav"

sox -n -r 48000 -b 24 -c 2 "$work/short.wav" synth 2 sine 450 sine 1000 remix 1v0.5 2v0.25
record_tone() { play_record "$work/short.wav" "$1" 0.3 0.7 || true; }
level() { "$check" "$out/$1" 0 "$2" -200 100 | sed -n 's/.*Hz: \([-0-9.e]*\) dBFS.*/\1/p' | head -1; }
drop_file() { "$file_drop" "$window" $(( editor_x + 670 )) $(( editor_y + 480 )) "$drops/$1" >> "$out/drops.log" 2>&1 || fail "the drop of $1 did not finish"; }

move_to $(( 20 + 4 * 102 + 51 )) 161
xdotool click 1
move_to 430 640
sleep 0.5
record_tone cabinet-0.wav
drop_file flat.wav
sleep 1
record_tone flat.wav
drop_file two-thousand-channels.wav
sleep 1
record_tone after-hostile.wav
shoot hostile-drop.png

kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the hostile drop"
for hz in 1000 3000; do
    a=$(level cabinet-0.wav $hz); b=$(level flat.wav $hz); c=$(level after-hostile.wav $hz)
    echo "at $hz Hz: cabinet 0 $a dBFS, flat file $b dBFS, after the hostile file $c dBFS"
    awk -v a="$a" -v c="$c" 'BEGIN { d = a - c; exit !(a != "" && c != "" && d < 1 && d > -1) }' \
        || fail "after the hostile drop the output at $hz Hz is not cabinet 0's"
    flat_differs=$(awk -v a="$a" -v b="$b" -v f="${flat_differs:-0}" 'BEGIN { d = a - b; print (f || d > 2 || d < -2) ? 1 : 0 }')
done
[ "$flat_differs" = 1 ] || fail "the flat file's drop did not change the sound: drops do not reach the program"

settings="$HOME/.config/$client.settings"
grep -q filterState "$settings" && fail "the settings were saved before the quit"
drop_file flat.wav
drop_file two-thousand-channels.wav
# The close button at the right end of the window's own title bar.
title_bar=$(( editor_y - Y - border ))
xdotool mousemove $(( X + WIDTH - border - title_bar * 9 / 10 )) $(( Y + border + title_bar / 2 ))
# On a busy machine the message thread waits for a core now and then: that
# wait (its run-queue delay, which the kernel counts) is the machine's, not
# the program's, and is left out of the quit's time.
run_queue_ns() { { read -r _ waited _ < "/proc/$app_pid/schedstat"; } 2>/dev/null && echo "$waited"; }
waited_before=$(run_queue_ns)
( while run_queue_ns; do sleep 0.01; done ) > "$work/run-queue" &
watcher=$!
quit_start=$(date +%s%N)
xdotool click 1
timeout 10 tail --pid="$app_pid" -f /dev/null || true
quit_ms=$(( ($(date +%s%N) - quit_start) / 1000000 ))
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
waited_ms=$(( ($(tail -1 "$work/run-queue") - waited_before) / 1000000 ))
echo "the program quit $quit_ms ms after the click on its close button ($waited_ms ms of them waiting for a core)"
kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit"
# A quit held up by a file read takes many seconds; an unhindered one takes a
# tenth of a second, and about one in six a second more, idle or busy: closing
# the JACK client now and then waits a second (never seen without a JACK server).
[ $((quit_ms - waited_ms)) -le 2000 ] || fail "quitting took $quit_ms ms, $waited_ms ms of them waiting for a core"
grep -q filterState "$settings" || fail "the settings were not saved at the quit"

#--- a restart keeps the sound and the shown slot; a state loaded while playing -------
source "$here/restart.sh"

summarised=1
summary
