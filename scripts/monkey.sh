#!/usr/bin/env bash
# The monkey under the sanitizers: EVENTS random actions in all, split over several seeds run in
# parallel by the sanitizer build of the headless runner. Fails on any sanitizer report or
# crash; each seed is printed with the command that replays it exactly.
# Usage: scripts/monkey.sh BUILD_DIR [EVENTS]   (MONKEY_SEEDS="s1 s2 ..." replays given seeds;
# MONKEY_RUNS sets how many seeds share the events, default 4). The seeds are random unless
# given. Measured: 4 seeds x 25,000 actions take about 5 minutes of one core each (some 875,000
# frames a seed), so about 6 minutes on four free cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/monkey.sh BUILD_DIR [EVENTS]}
events=${2:-100000}
runs=${MONKEY_RUNS:-4}
program=$build/headless/amber-trail-headless
[ -x "$program" ] || { echo "no $program"; exit 1; }
if [ -n "${MONKEY_SEEDS:-}" ]; then
    read -r -a seeds <<<"$MONKEY_SEEDS"
else
    seeds=()
    for _ in $(seq "$runs"); do seeds+=("$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')"); done
fi
each=$(((events + ${#seeds[@]} - 1) / ${#seeds[@]}))
logs=$build/monkey
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$(date +%s)
echo "monkey: ${#seeds[@]} seeds x $each actions under the sanitizers, in parallel"
pids=()
for seed in "${seeds[@]}"; do
    echo "  seed $seed (replay: $program --quiet --seed $seed --monkey $each)"
    "$program" --quiet --seed "$seed" --monkey "$each" >"$logs/seed-$seed.out" 2>"$logs/seed-$seed.err" &
    pids+=($!)
done
status=0
for i in "${!seeds[@]}"; do
    seed=${seeds[$i]}
    code=0
    wait "${pids[$i]}" || code=$?
    reports=$(grep -cE 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$logs/seed-$seed.err" || true)
    if [ "$code" -ne 0 ] || [ "$reports" -ne 0 ]; then
        echo "FAILED: seed $seed (exit $code, $reports sanitizer report(s)); see $logs/seed-$seed.err"
        grep -m1 -A30 -E 'runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer' "$logs/seed-$seed.err" || tail -n 30 "$logs/seed-$seed.err"
        status=1
    else
        echo "  seed $seed: $(grep '^monkey:' "$logs/seed-$seed.out" || echo 'no summary')"
    fi
done
echo "monkey: $((each * ${#seeds[@]})) actions in $(( $(date +%s) - start )) s"
exit $status
