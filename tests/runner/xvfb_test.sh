#!/usr/bin/env bash
# The desktop program in a real X server (Xvfb), driven by real X input events (xdotool):
# a click on the demo's start button changes its colour in the window's picture, the back key
# opens the host's "leave the game?" overlay, and YES plus two seconds on the parent gate
# ends the program cleanly.
# Then the input it recorded replays in the headless program to the same state.
# Usage: xvfb_test.sh AMBER_TRAIL XWD_PIXEL AMBER_TRAIL_HEADLESS
set -u
program=$1 probe=$2 headless=$3
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- program output"
    cat "$work/out.txt" 2>/dev/null
    exit 1
}

# Xvfb picks a free display and tells us its number.
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
export DISPLAY=":$(head -n1 "$work/display")"

SDL_AUDIODRIVER=dummy "$program" --test-scene --window 540x960 --no-ads --data-dir "$work/data" --record "$work/recorded.txt" \
    >"$work/out.txt" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name "Amber Trail" | head -n1)
[ -n "$window" ] || fail "no window appeared"
sleep 1

# Window-relative points of the 540x960 frame (SDL's coordinates: origin top left).
start_x=270 start_y=528     # the start button's centre
yes_x=161 yes_y=608         # the leave dialog's YES
hold_x=269 hold_y=608       # the parent gate's HOLD button

pixel() {  # the colour at a window point, from a dump of the whole screen
    xwd -root -silent >"$work/screen.xwd" || fail "xwd failed"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$probe" "$work/screen.xwd" $((X + $1)) $((Y + $2))
}
before=$(pixel $start_x $start_y)
[ "$before" = "110 190 120" ] || fail "the start button is not green before the click: $before"

xdotool mousemove --window "$window" $start_x $start_y click 1
sleep 1
grep -q "demo: start pressed 1" "$work/out.txt" || fail "the click did not reach the start button"
after=$(pixel $start_x $start_y)
[ "$after" = "240 150 60" ] || fail "the start button did not turn orange: $after"

xdotool key --window "$window" Escape
sleep 1
grep -q "host: leave dialog shown" "$work/out.txt" || fail "the back key did not open the leave dialog"
xdotool mousemove --window "$window" $yes_x $yes_y click 1
sleep 0.5
grep -q "host: parent gate shown" "$work/out.txt" || fail "YES did not open the parent gate"
xdotool mousemove --window "$window" $hold_x $hold_y mousedown 1
sleep 2.6
xdotool mouseup 1
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit after the parent gate"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit code $status"
grep -q "host: leaving the game" "$work/out.txt" || fail "no 'leaving the game' line"
grep -q "^down " "$work/recorded.txt" || fail "the recorded script has no touch: $(cat "$work/recorded.txt")"
grep -q "^key back" "$work/recorded.txt" || fail "the recorded script has no back key"
"$headless" --test-scene --quiet --window 540x960 --script "$work/recorded.txt" --dump "$work/replay.json" ||
    fail "the recorded script does not replay: $(cat "$work/recorded.txt")"
grep -q '"taps": 1' "$work/replay.json" || fail "the replay did not press the start button once"
echo "desktop under Xvfb: click, picture, back key, dialog, parent gate, quit and replay all work"
