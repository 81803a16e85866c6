#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
ls fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DAMBER_FUZZ=ON -DAMBER_SANITIZE=ON -DAMBER_TESTS=OFF -DAMBER_BENCH=OFF -DAMBER_DESKTOP=OFF >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target $(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
for src in fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    work=build/fuzz/corpus/$name
    mkdir -p "$work"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    [ -f "fuzz/$name.seeds" ] && while read -r d; do seeds+=("$d"); done < <(sed "s#^#$PWD/#" "fuzz/$name.seeds")
    echo "fuzzing $name for ${seconds}s"
    "build/fuzz/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 "$work" "${seeds[@]}" \
        2>build/fuzz/$name.log || { tail -n 40 build/fuzz/$name.log; exit 1; }
done
