#!/usr/bin/env bash
# Builds the engine, the game and their tests with ThreadSanitizer (build/tsan) and runs what
# uses more than one thread: the picture worker and texture cache tests, the frames composited
# in bands, the prefetch replay, the game's screens in bands, then the headless playthrough
# twice (on one thread, while the picture worker decodes during the map's wait; and in bands on
# four, its screenshots drawn so: --draw would draw every frame, some 25 minutes under the
# sanitizer). Fails on any report. Opt-in: about 4 minutes of tests after a build of about 5.
# TSAN_JOBS sets the build's parallelism (default 6).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TSAN_JOBS:-6}
build=build/tsan
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=0 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS=-fsanitize=thread \
      -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
      -DAMBER_BENCH=OFF -DAMBER_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target engine_tests runner_tests amber-trail-headless asset_pack

failed=0
step() {
    local name=$1
    shift
    echo "== $name"
    if "$@" >"$build/tsan-$name.log" 2>&1; then
        echo "clean"
    else
        echo "FAILED ($build/tsan-$name.log)"
        grep -A 30 -m 3 "WARNING: ThreadSanitizer" "$build/tsan-$name.log" || tail -n 30 "$build/tsan-$name.log"
        failed=1
    fi
}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
step engine "$build/tests/engine_tests" --gtest_filter='PictureWorker*:RenderBands*:*TextureCache*:*Texture*'
step runner "$build/tests/runner_tests" --gtest_filter='PrefetchReplay*:RenderBandsScreens*'
step playthrough "$build/headless/amber-trail-headless" --playthrough --quiet --shots "$shots"
step playthrough-bands "$build/headless/amber-trail-headless" --playthrough --quiet --render-threads 4 \
    --shots "$shots"
[ "$failed" = 0 ] && echo "no ThreadSanitizer reports"
exit "$failed"
