# Sourced by run.sh once its own checks are done; starts the program afresh
# on the default settings. A restart keeps the guitarist's sound and the shown
# slot: values set on the panels survive a normal quit (the close button), and
# a settings file whose saved state is garbage starts on the defaults and plays;
# "Options" saves the state to a file; a state loaded while playing sounds
# and shows as a start with it does.

restart_level()  # FILE: level of the input-2 tone on output 1, in dBFS
{
    "$check" "$1" 0 1000 -200 100 | sed -n 's/.* Hz: \([-0-9.e+]*\) dBFS.*/\1/p'
}

restart_quit()  # the title bar's close button, as a user quits
{
    xdotool mousemove $(( X + WIDTH - 20 )) $(( Y + 13 )) click 1
    timeout 15 tail --pid="$app_pid" -f /dev/null 2>/dev/null || { fail "the program did not quit on its close button"; kill -TERM "$app_pid"; }
    wait "$app_pid" 2>/dev/null || fail "the program ended with an error on quitting"
}

restart_play()  # NAME.wav: records the outputs while input 2 carries the 1000 Hz tone
{
    play_record "$work/restart-in.wav" "$1" 0.5 0.5 || true
}

restart_same_picture()  # A B [X Y W H]: two screenshots match but for a few pixels (and the editor area given)
{
    local differing masked=()
    if [ $# -gt 2 ]; then
        local left=$(( border + $3 )) top=$(( HEIGHT - 650 - border + $4 ))
        masked=(-fill black -draw "rectangle $left,$top $(( left + $5 - 1 )),$(( top + $6 - 1 ))")
    fi
    convert "$out/$1" "${masked[@]}" "$work/a.png"
    convert "$out/$2" "${masked[@]}" "$work/b.png"
    differing=$(compare -metric AE -fuzz 4% "$work/a.png" "$work/b.png" null: 2>&1 || true)
    echo "$1 against $2: $differing pixels differ"
    [ "${differing%%.*}" -lt 400 ] 2>/dev/null
}

restart_options()  # N TITLE FILE: the Nth entry of the title bar's "Options" menu, then FILE in its file dialog
{
    xdotool mousemove $(( X + 38 )) $(( Y + 13 )) click 1
    sleep 0.5
    for _ in $(seq "$1"); do xdotool key Down; sleep 0.1; done
    xdotool key Return
    local dialog=""
    for _ in $(seq 50); do
        dialog=$(xdotool search --name "^$2\$" 2>/dev/null | head -1 || true)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || { fail "\"Options\" opened no dialog \"$2\""; return; }
    sleep 0.5
    # The file name box lies along the dialog's bottom, above its buttons.
    eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
    xdotool mousemove $(( DIALOG_X + DIALOG_WIDTH / 2 )) $(( DIALOG_Y + DIALOG_HEIGHT - 58 )) click 1
    xdotool key ctrl+a
    xdotool type --delay 10 "$3"
    import -window root "$out/options-$1.png"
    # A full path moves the dialog to its folder; the name alone then confirms.
    xdotool key Return; sleep 0.3; xdotool key Return
    sleep 1
}

restart_check()  # NAME WHEN REFERENCE DB X Y: a new start shows REFERENCE and plays at DB
{
    start_program || { fail "the program did not start $2"; return 1; }
    move_to "$5" "$6"
    sleep 1
    shoot "restart-$1.png"
    restart_same_picture "$3" "restart-$1.png" || fail "the program started $2 shows other panels than $3"
    restart_play "restart-$1.wav"
    local level
    level=$(restart_level "$out/restart-$1.wav")
    echo "1000 Hz on output 1 $2: $level dBFS (expected $4)"
    awk -v e="$4" -v l="$level" 'BEGIN { exit !(l - e < 0.5 && e - l < 0.5) }' || fail "the program started $2 does not play as expected"
}

settings_file="$HOME/.config/$client.settings"
sox -n -r 48000 -b 24 -c 2 "$work/restart-in.wav" synth 3 sine 1000 remix 0 1v0.25

section "a restart keeps the sound and the shown slot"
# The defaults, as a reference: no saved state in the settings file.
kill -0 "$app_pid" 2>/dev/null && restart_quit
sed -i '/name="filterState"/d' "$settings_file"
start_program || fail "the program did not start on the default settings"
restart_play restart-defaults.wav
default_level=$(restart_level "$out/restart-defaults.wav")

# On the panels: the cabinet "Wyndrel" on the power amp, the output gain
# turned down; the power amp's panel stays shown.
move_to $(( 20 + 4 * 102 + 51 )) 161; xdotool click 1; sleep 0.3
move_to 220 520; xdotool click 1; sleep 0.3
move_to 485 25; for _ in $(seq 8); do xdotool click 5; sleep 0.05; done
move_to 845 640; sleep 1.5
shoot restart-changed.png
restart_play restart-changed.wav
changed_level=$(restart_level "$out/restart-changed.wav")

# "Options", "Save current state...": the record as the quit will store it.
restart_options 1 "Save current state" "$out/saved.state"
[ "$(head -c 4 "$out/saved.state" 2>/dev/null | od -An -tu4 | tr -d ' ')" = 228 ] && [ "$(stat -c %s "$out/saved.state")" = 118 ] \
    || fail "\"Save current state...\" did not write the 118-byte record"

awk -v d="$default_level" -v c="$changed_level" 'BEGIN { exit !(d - c > 3 || c - d > 3) }' \
    || fail "the values set on the panels did not change the sound (defaults $default_level dBFS, changed $changed_level)"

restart_quit
grep -q 'name="filterState" val="[^"]' "$settings_file" || fail "no saved state in the settings file after quitting"

restart_check restored "after the quit" restart-changed.png "$changed_level" 845 640 && restart_quit

# Garbage where the saved state was: 118 random bytes in the wrapper's
# encoding, which reach the processor and start on the defaults, playing, as
# the first start on the default settings showed them.
garbage=$(awk 'BEGIN { srand(7); a = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
                       s = "118."; for (i = 0; i < 158; ++i) s = s substr(a, 1 + int(rand() * 64), 1); print s }')
sed -i "s/name=\"filterState\" val=\"[^\"]*\"/name=\"filterState\" val=\"$garbage\"/" "$settings_file"
grep -q "val=\"$garbage\"" "$settings_file" || fail "the garbage did not replace the saved state"
restart_check garbage "with a garbage saved state" window.png "$default_level" 430 600 || true

#--- "Options", "Load a saved state..." while playing ---------------------------------
section "a state loaded while playing sounds and shows as a start with it"
# The saved record with another cabinet (7, where 4 was saved), the power
# amp's cut filter on, the overdrive's tone at its top (125) and the reverb on
# in a large room (0.9): every module that prepares something takes part.
loaded_state="$out/loaded.state"
cp "$out/saved.state" "$loaded_state"
put_bytes() { printf "$2" | dd of="$loaded_state" bs=1 seek="$1" conv=notrunc status=none; }
put_bytes 82 '\x07\x00\x00\x00'
put_bytes 86 '\x01'
put_bytes 37 '\x00\x00\xfa\x42'
put_bytes 96 '\x00'
put_bytes 97 '\x66\x66\x66\x3f'

# Steady pink noise on input 2, the same for every take.
sox -R -n -r 48000 -b 24 -c 2 "$work/noise.wav" synth 4 pinknoise remix 0 1v0.25
sox -R -n -r 48000 -b 24 -c 2 "$work/long-noise.wav" synth 12 pinknoise remix 0 1v0.25

if kill -0 "$app_pid" 2>/dev/null; then
    play_record "$work/noise.wav" before-loading.wav || true
    play_record "$work/long-noise.wav" loading.wav 0.5 0.5 &
    loading_pid=$!
    sleep 3
    restart_options 2 "Load a saved state" "$loaded_state"
    wait "$loading_pid" || fail "the noise did not play through the loading"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended on loading a state while playing"

    # Pictures follow the same noise at the same distance: the large room's
    # tail still rings faintly on the output meters then.
    move_to 845 640
    play_record "$work/noise.wav" loaded.wav || true
    sleep 4
    shoot loaded.png
    restart_quit

    # The quit saved the loaded state: a start with it is the reference.
    start_program || fail "the program did not start with the loaded state"
    move_to 845 640
    play_record "$work/noise.wav" loaded-restarted.wav || true
    sleep 4
    shoot loaded-restarted.png

    # The output meters show what the faint tail happens to be at that moment.
    restart_same_picture loaded.png loaded-restarted.png 610 0 90 50 \
        || fail "after loading a state while playing the panels differ from a start with it"
    for channel in 0 1; do
        "$build/tests/TallowmereBandCheck" "$out/loaded.wav" "$out/loaded-restarted.wav" "$channel" 1.5 \
            || fail "output $((channel + 1)) after loading a state while playing does not sound as a start with it"
    done
    if "$build/tests/TallowmereBandCheck" "$out/before-loading.wav" "$out/loaded.wav" 0 1.5 > "$out/before-and-loaded.txt"; then
        fail "loading the state did not change the sound"
    fi
    restart_quit
fi
