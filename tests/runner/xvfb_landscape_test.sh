#!/usr/bin/env bash
# The desktop program in a landscape window under Xvfb, with real X input: the game shows in a
# 3:4 frame of the window's full height, centred, a plain backdrop beside it; a player walks from
# the title to the dress-up room, opens the rack and clicks "back", which lands on the map (the
# rack never covers the back button). The recorded input replays headless to the same state.
# Usage: xvfb_landscape_test.sh AMBER_TRAIL XWD_PIXEL AMBER_TRAIL_HEADLESS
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

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
export DISPLAY=":$(head -n1 "$work/display")"

SDL_AUDIODRIVER=dummy "$program" --window 1024x600 --data-dir "$work/data" --record "$work/recorded.txt" \
    >"$work/out.txt" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name "Amber Trail" | head -n1)
[ -n "$window" ] || fail "no window appeared"
grep -q "game frame 450x600" "$work/out.txt" || fail "the game frame is not 3:4 at the window's height"

# Window points (origin top left) of the 450x600 frame centred in the 1024x600 window: x + 287.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
sleep 6
pixel() {
    xwd -root -silent >"$work/screen.xwd" || fail "xwd failed"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$probe" "$work/screen.xwd" $((X + $1)) $((Y + $2))
}
beside=$(pixel 100 300)
[ "$beside" = "243 227 200" ] || fail "no plain backdrop beside the frame: $beside"
click 512 512      # the title's start button
sleep 1.5
click 618 410      # station A
sleep 17           # the walk, the story card and the room's arrival
click 333 366      # the dresses tab: the rack slides in
sleep 1.5
click 700 33       # back, at the top right, beside the open rack
sleep 1.5
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=
grep -q "^down " "$work/recorded.txt" || fail "nothing was recorded"
printf 'wait 0.1\nexpect /game/house == 14\n' >>"$work/recorded.txt"
"$headless" --quiet --window 450x600 --script "$work/recorded.txt" --dump "$work/replay.json" ||
    fail "the replay does not end on the map: $(grep -o '"house": [0-9]*' "$work/replay.json" | head -n1)"
echo "desktop under Xvfb, landscape: 3:4 frame, backdrop, and back with the rack open lands on the map"
