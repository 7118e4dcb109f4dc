# Sourced by run.sh once its own checks are done; starts the program afresh
# on the default settings. A restart keeps the guitarist's sound and the shown
# slot: values set on the panels survive a normal quit (the close button), and
# a settings file whose saved state is garbage starts on the defaults and plays;
# "Options" saves the state to a file and loads it again.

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

restart_play()  # FILE: records the outputs while input 2 carries the 1000 Hz tone
{
    timeout 30 jack-record -p "$client:out_%d" -n 2 -t 4 "$1" > "$out/record.log" 2>&1 &
    local record_pid=$!
    sleep 0.5
    JACK_PLAY_CONNECT_TO="$client:in_%d" timeout 30 jack-play "$work/restart-in.wav" > "$out/play.log" 2>&1 || fail "jack-play did not finish"
    wait "$record_pid" || fail "jack-record did not finish"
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

restart_check()  # NAME WHEN REFERENCE DB X Y [MASK]: a new start shows REFERENCE and plays at DB
{
    start_program || { fail "the program did not start $2"; return 1; }
    move_to "$5" "$6"
    sleep 1
    shoot "restart-$1.png"
    restart_same_picture "$3" "restart-$1.png" "${@:7}" || fail "the program started $2 shows other panels than $3"
    restart_play "$out/restart-$1.wav"
    local level
    level=$(restart_level "$out/restart-$1.wav")
    echo "1000 Hz on output 1 $2: $level dBFS (expected $4)"
    awk -v e="$4" -v l="$level" 'BEGIN { exit !(l - e < 0.5 && e - l < 0.5) }' || fail "the program started $2 does not play as expected"
}

settings_file="$HOME/.config/$client.settings"
sox -n -r 48000 -b 24 -c 2 "$work/restart-in.wav" synth 3 sine 1000 remix 0 1v0.25

# The defaults, as a reference: no saved state in the settings file.
kill -0 "$app_pid" 2>/dev/null && restart_quit
sed -i '/name="filterState"/d' "$settings_file"
start_program || fail "the program did not start on the default settings"
restart_play "$out/restart-defaults.wav"
default_level=$(restart_level "$out/restart-defaults.wav")

# On the panels: the cabinet "Wyndrel" on the power amp, the output gain
# turned down; the power amp's panel stays shown.
move_to $(( 20 + 4 * 102 + 51 )) 161; xdotool click 1; sleep 0.3
move_to 220 520; xdotool click 1; sleep 0.3
move_to 485 25; for _ in $(seq 8); do xdotool click 5; sleep 0.05; done
move_to 845 640; sleep 1.5
shoot restart-changed.png
restart_play "$out/restart-changed.wav"
changed_level=$(restart_level "$out/restart-changed.wav")

# "Options", "Save current state...": the record as the quit will store it.
restart_options 1 "Save current state" "$out/saved.state"
[ "$(head -c 4 "$out/saved.state" 2>/dev/null | od -An -tu4 | tr -d ' ')" = 228 ] && [ "$(stat -c %s "$out/saved.state")" = 118 ] \
    || fail "\"Save current state...\" did not write the 118-byte record"

awk -v d="$default_level" -v c="$changed_level" 'BEGIN { exit !(d - c > 3 || c - d > 3) }' \
    || fail "the values set on the panels did not change the sound (defaults $default_level dBFS, changed $changed_level)"

restart_quit
grep -q 'name="filterState" val="[^"]' "$settings_file" || fail "no saved state in the settings file after quitting"

# The cabinet buttons change only through clicks on them: they show the first
# cabinet selected, whichever cabinet plays, so their list is left out.
restart_check restored "after the quit" restart-changed.png "$changed_level" 845 640 80 380 290 270 && restart_quit

# Garbage where the saved state was: 118 random bytes in the wrapper's
# encoding, which reach the processor and start on the defaults, playing, as
# the first start on the default settings showed them.
garbage=$(awk 'BEGIN { srand(7); a = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
                       s = "118."; for (i = 0; i < 158; ++i) s = s substr(a, 1 + int(rand() * 64), 1); print s }')
sed -i "s/name=\"filterState\" val=\"[^\"]*\"/name=\"filterState\" val=\"$garbage\"/" "$settings_file"
grep -q "val=\"$garbage\"" "$settings_file" || fail "the garbage did not replace the saved state"

# "Options", "Load a saved state..." while playing: the gains act at once, the
# cabinet waits for the next preparation, which the next start performs.
if restart_check garbage "with a garbage saved state" window.png "$default_level" 430 600; then
    restart_options 2 "Load a saved state" "$out/saved.state"
    restart_play "$out/restart-loaded.wav"
    loaded_level=$(restart_level "$out/restart-loaded.wav")
    saved_gain=$(od -An -tf4 -j8 -N4 "$out/saved.state" | tr -d ' ')
    echo "1000 Hz on output 1 after loading the saved state: $loaded_level dBFS (output gain $saved_gain)"
    awk -v d="$default_level" -v l="$loaded_level" -v g="$saved_gain" \
        'BEGIN { e = d + 20 * log(g) / log(10); exit !(l - e < 0.3 && e - l < 0.3) }' \
        || fail "the loaded output gain did not act at once on the playing cabinet"

    restart_quit
    restart_check reloaded "after loading a saved state" restart-changed.png "$changed_level" 845 640 80 380 290 270
fi
