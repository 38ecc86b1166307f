#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time: the WAD reader
# and the codec under it, which take files from outside, for the first figure (default 60 s),
# every other target for the second (default 20 s):
#   bash scripts/fuzz.sh 3600 3600     # an hour each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
other_seconds=${2:-20}
jobs=$(nproc)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLOTWERK_FUZZ=ON -DPLOTWERK_TESTS=OFF -DPLOTWERK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
shopt -s nullglob
for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    mkdir -p "fuzz/corpus/$name" fuzz/artifacts
    budget=$other_seconds
    case "$name" in wad_fuzz | codec_fuzz) budget=$seconds ;; esac
    echo "-- $name for ${budget}s"
    # The fuzzer's own chatter goes to a log; a failure shows its end and the crashing input.
    log="build-fuzz/$name.log"
    if ! ASAN_OPTIONS=detect_leaks=0 "build-fuzz/$name" -max_total_time="$budget" \
        -artifact_prefix=fuzz/artifacts/ "fuzz/corpus/$name" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzzing $name failed; the input is in fuzz/artifacts/"
        exit 1
    fi
    grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log"
done
