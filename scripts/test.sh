#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite as built for users, the
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

echo "== build"
bash scripts/build.sh
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs")

echo "== sanitizer build"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPLOTWERK_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
echo "== tests under the sanitizers"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")

echo "== fuzzing"
bash scripts/fuzz.sh "${PLOTWERK_FUZZ_SECONDS:-60}"
