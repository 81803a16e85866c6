#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (default 60 s) over its seed
# corpus, the targets in parallel (FUZZ_JOBS at a time, default one per core). Fails when any
# target finds a crash, a leak, a trap or an allocation above the limit.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
ls fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DAMBER_FUZZ=ON -DAMBER_SANITIZE=ON -DAMBER_TESTS=OFF -DAMBER_BENCH=OFF -DAMBER_DESKTOP=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target $targets

fuzz_one() {
    local name=$1 work=build/fuzz/corpus/$1
    mkdir -p "$work"
    local seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    [ -f "fuzz/$name.seeds" ] && while read -r d; do seeds+=("$PWD/$d"); done <"fuzz/$name.seeds"
    if "build/fuzz/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -print_final_stats=1 "$work" "${seeds[@]}" 2>"build/fuzz/$name.log"; then
        echo "fuzzed $name for ${seconds}s: $(grep -o 'number_of_executed_units: [0-9]*' "build/fuzz/$name.log" | cut -d' ' -f2) runs"
    else
        echo "FAILED: $name (build/fuzz/$name.log)"
        tail -n 40 "build/fuzz/$name.log"
        return 1
    fi
}
export -f fuzz_one
export seconds
echo "fuzzing $(echo $targets | wc -w) targets for ${seconds}s each, $jobs at a time"
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}'
