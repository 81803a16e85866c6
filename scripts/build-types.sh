#!/usr/bin/env bash
# Configures and builds the project with every standard CMake build type on the
# distribution's gcc and clang, warnings as errors, each in build/types/<compiler>-<type>.
# Arguments: the build types to try (default: all four). AMBER_TYPES_TESTS=OFF leaves the
# tests out (quicker; the CI step does that); AMBER_TYPES_COMPILERS="clang" tries only one.
set -euo pipefail
cd "$(dirname "$0")/.."
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(Debug Release RelWithDebInfo MinSizeRel)
jobs=${JOBS:-$(nproc)}
for compiler in ${AMBER_TYPES_COMPILERS:-gcc clang}; do
    if [ "$compiler" = gcc ]; then cc=gcc cxx=g++; else cc=clang cxx=clang++; fi
    for type in "${types[@]}"; do
        dir="build/types/$compiler-$type"
        echo "== $compiler $type"
        cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
            -DAMBER_WERROR=ON -DAMBER_TESTS="${AMBER_TYPES_TESTS:-ON}" >/dev/null
        cmake --build "$dir" -j"$jobs"
    done
done
echo "every build type built"
