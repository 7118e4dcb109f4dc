#!/usr/bin/env bash
# Runs the standalone program on a private X display and a private JACK server
# (dummy driver): keeps screenshots of the window and of every slot's panel,
# and checks that a sine played through it stays uninterrupted while the mouse
# moves over the settings strip.
#
#   standalone_end_to_end.sh <standalone executable> <output directory>
#
# Exits 77 (skipped) when Xvfb, jackd, xdotool, ImageMagick or jack-tools are missing.

set -u

app="$1"
out="$2"
mkdir -p "$out"

for tool in Xvfb jackd xdotool import convert jack-play jack-record jack_lsp python3; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool not found"; exit 77; }
done

work="$(mktemp -d)"
pids=()

cleanup()
{
    for (( i = ${#pids[@]} - 1; i >= 0; --i )); do
        kill "${pids[i]}" 2> /dev/null
        wait "${pids[i]}" 2> /dev/null
    done
    cp "$work"/*.log "$out/" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAILED: $*"
    exit 1
}

start()
{
    "$@" &
    pids+=("$!")
}

# A high display number: tests without a display fall back to :0, and must not meet this one.
display=""
for number in $(seq 91 130); do
    [ -e "/tmp/.X${number}-lock" ] && continue
    start Xvfb ":${number}" -screen 0 1280x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1
    sleep 1
    if kill -0 "${pids[-1]}" 2> /dev/null; then
        display=":${number}"
        break
    fi
    unset 'pids[-1]'
done
[ -n "$display" ] || fail "no X display could be started"
export DISPLAY="$display"

export JACK_DEFAULT_SERVER="tallowmere_e2e_$$"
start jackd --no-realtime -d dummy -r 48000 -p 1024 -C 2 -P 2 > "$work/jackd.log" 2>&1
for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
jack_lsp > /dev/null 2>&1 || fail "jackd did not start: $(tail -3 "$work/jackd.log")"

# The program's settings: the JACK device, input not muted.
export HOME="$work/home"
mkdir -p "$HOME/.config"
cat > "$HOME/.config/Tallowmere Guitar Amp.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000" audioDeviceBufferSize="1024"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
SETTINGS

start "$app" > "$work/app.log" 2>&1
appPid="${pids[-1]}"
client="Tallowmere Guitar Amp"

window=""
for _ in $(seq 100); do
    window="$(xdotool search --name "^${client}\$" 2> /dev/null | head -1)"
    [ -n "$window" ] && jack_lsp | grep -q "^${client}:out_1" && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
jack_lsp | grep -q "^${client}:out_1" || fail "the program did not open the JACK device"
sleep 1

# The editor (860 x 650) sits at the bottom of the window, inside an equal border on each side.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(( (WIDTH - 860) / 2 ))
editorX=$(( X + border ))
editorY=$(( Y + HEIGHT - 650 - border ))

moveTo() { xdotool mousemove $(( editorX + $1 )) $(( editorY + $2 )); }
shoot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1"; }

moveTo 430 600
sleep 0.5
shoot standalone-window.png

for slot in $(seq 0 7); do
    moveTo $(( 20 + slot * 102 + 51 )) 161
    xdotool click 1
    moveTo 430 600
    sleep 0.6
    shoot "standalone-slot-${slot}.png"
    kill -0 "$appPid" 2> /dev/null || fail "the program ended after a click on slot ${slot}"
done

# A sine into both inputs; the output recorded while the mouse crosses the strip.
python3 - "$work/sine.wav" <<'PYTHON'
import math, struct, sys, wave
rate, seconds, amplitude, frequency = 48000, 12, 0.25, 441.0
with wave.open(sys.argv[1], "wb") as f:
    f.setnchannels(2); f.setsampwidth(2); f.setframerate(rate)
    frames = bytearray()
    for i in range(rate * seconds):
        v = int(32767 * amplitude * math.sin(2 * math.pi * frequency * i / rate))
        frames += struct.pack("<hh", v, v)
    f.writeframes(bytes(frames))
PYTHON

start jack-record -b 262144 -f 0x10003 -n 2 -p "${client}:out_%d" -t 8 "$work/recorded.wav" > "$work/record.log" 2>&1
recorder="${pids[-1]}"
sleep 0.5
JACK_PLAY_CONNECT_TO="${client}:in_%d" start jack-play -b 262144 "$work/sine.wav" > "$work/play.log" 2>&1
sleep 2

moveTo 300 12
sleep 0.4
shoot standalone-strip-hovered.png

# The strip fades to full opacity under the mouse: its white title brightens.
titleBrightness()
{
    convert "$out/$1" -crop "150x50+$(( border + 700 ))+$(( HEIGHT - 650 - border ))" -colorspace Gray -format "%[fx:mean]" info:
}
python3 -c "import sys; sys.exit(0 if float(sys.argv[2]) > float(sys.argv[1]) + 0.05 else 1)" \
    "$(titleBrightness standalone-window.png)" "$(titleBrightness standalone-strip-hovered.png)" \
    || fail "the strip did not light up under the mouse"

# Over the strip's background, its lists, knobs and meters, and away again.
for _ in $(seq 6); do
    for place in "30 10" "55 36" "135 25" "300 12" "405 36" "485 25" "650 30" "780 25" "430 400"; do
        moveTo $place
        sleep 0.08
    done
done

wait "$recorder" 2> /dev/null
kill -0 "$appPid" 2> /dev/null || fail "the program ended during playback"
cp "$work/recorded.wav" "$out/standalone-hover-recording.wav"

python3 - "$work/recorded.wav" <<'PYTHON' || fail "the output was interrupted"
import math, sys, wave
with wave.open(sys.argv[1], "rb") as f:
    channels, width, rate, count = f.getnchannels(), f.getsampwidth(), f.getframerate(), f.getnframes()
    raw = f.readframes(count)
def sample(i, c):
    o = (i * channels + c) * width
    return int.from_bytes(raw[o:o + width], "little", signed=True) / (2 ** (8 * width - 1))
left = [sample(i, 0) for i in range(count)]
loud = [i for i, v in enumerate(left) if abs(v) > 0.05]
if not loud:
    print("no signal recorded"); sys.exit(1)
# The steady part: half a second after the sine starts until half a second before it ends.
first, last = loud[0] + rate // 2, loud[-1] - rate // 2
block, expected = 256, 0.25 / math.sqrt(2)
worst = min(math.sqrt(sum(v * v for v in left[s:s + block]) / block) for s in range(first, last - block, block))
step = max(abs(left[i] - left[i - 1]) for i in range(first + 1, last))
print(f"steady section {(last - first) / rate:.2f} s, lowest block rms {worst:.4f} (sine {expected:.4f}), largest step {step:.4f}")
limit = 2 * math.pi * 441 / rate * 0.25 * 1.2
sys.exit(0 if (last - first) > 3 * rate and worst > 0.9 * expected and step < limit else 1)
PYTHON
result=$?
[ $result -eq 0 ] || exit 1
echo "passed"
