#!/usr/bin/env bash
# Sets up, builds every target once and runs every test in parallel; then builds the
# concurrency tests with ThreadSanitizer in a folder of their own and runs those.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

cmake -S . -B build-tsan -G Ninja -DMORVEX_TSAN=ON
cmake --build build-tsan -j "$jobs"
if ctest --test-dir build-tsan -N -L tsan | grep -q 'Total Tests: [1-9]'; then
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan -j "$jobs" -L tsan --output-on-failure --timeout 600
fi
