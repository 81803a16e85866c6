#!/usr/bin/env bash
# The desktop program in a landscape window under Xvfb, with real X input: the game shows in a
# 3:4 frame of the window's full height, centred, a plain backdrop beside it; a player walks from
# the title to the dress-up room, dresses the heroine from all five racks, and clicks "back" with
# a rack open, which lands on the map (the rack never covers the back button). The recorded input
# replays headless to the same state, and the window's picture of the dressed heroine equals the
# headless screenshot of the same frame.
# Usage: xvfb_landscape_test.sh AMBER_TRAIL XWD_PIXEL AMBER_TRAIL_HEADLESS PNG_FRAME_DIFF
set -u
program=$1 probe=$2 headless=$3 compare=$4
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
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

shot_frame=3000  # 50 s in: after the racks below
SDL_AUDIODRIVER=dummy "$program" --window 1024x600 --data-dir "$work/data" --record "$work/recorded.txt" \
    --shot-after $shot_frame "$work/dressed.png" >"$work/out.txt" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name "Amber Trail" | head -n1)
[ -n "$window" ] || fail "no window appeared"
for _ in $(seq 50); do grep -q "game frame" "$work/out.txt" && break; sleep 0.1; done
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
# Each rack in turn, and an item from it (tab at the left, item in the rack at the right).
for pick in "333 155 667 263" "333 225 667 380" "333 295 667 380" "333 366 667 386" "333 436 667 386"; do
    set -- $pick
    click "$1" "$2"
    sleep 1.4
    click "$3" "$4"
    sleep 1.6
done
for _ in $(seq 200); do grep -q "window picture written" "$work/out.txt" && break; sleep 0.1; done
grep -q "window picture written" "$work/out.txt" || fail "no window picture after $shot_frame frames"
click 333 366      # the dresses tab again: the rack slides in
sleep 1.5
click 700 33       # back, at the top right, beside the open rack
sleep 1.5
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=
grep -q "^down " "$work/recorded.txt" || fail "nothing was recorded"
grep -q "^shot dressed" "$work/recorded.txt" || fail "the recording has no shot line"
printf 'wait 0.1\nexpect /game/house == 14\nexpect /game/gameData/DressIndex >= 0\nexpect /missing == []\n' \
    >>"$work/recorded.txt"
seed=$(sed -n 's/^# replay:.*--seed \([0-9]*\).*/\1/p' "$work/recorded.txt")
[ -n "$seed" ] || fail "the recording does not name its seed"
# Drawn every frame, as the window was, so the draw cache holds the same pictures.
"$headless" --quiet --draw --seed "$seed" --window 450x600 --script "$work/recorded.txt" --shots "$work/replay" \
    --dump "$work/replay.json" ||
    fail "the replay does not end on the map, dressed: $(grep -o '"house": [0-9]*' "$work/replay.json" | head -n1)"
# The frame sits at x = 287 in the window; the same frame drawn headless must look the same.
# The window skips drawing frames it catches up on, and the renderer's draw cache keeps what
# the last drawn frames held, so a few edge pixels of moving parts may differ; more than 1 % of
# the frame differing by more than 16 levels is a fault.
"$compare" "$work/dressed.png" "$work/replay/dressed.png" 287 0 16 2700 ||
    fail "the window's picture differs from the headless frame"
echo "desktop under Xvfb, landscape: 3:4 frame, backdrop, a whole dress-up, the same picture as headless, and back with the rack open lands on the map"
