#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a bounded fuzz run, the suite as built
# for users, and the suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

echo "== build"
bash scripts/build.sh

echo "== fuzzing"
bash scripts/fuzz.sh "${PLOTWERK_FUZZ_SECONDS:-30}" "${PLOTWERK_FUZZ_OTHER_SECONDS:-5}"

echo "== sanitizer build"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPLOTWERK_SANITIZE=ON -DPLOTWERK_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
echo "== tests under the sanitizers"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")

echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs")
