#!/usr/bin/env bash
# Sets up, builds every target once and runs every test in parallel; then builds the
# concurrency tests with ThreadSanitizer and the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer, each in a folder of its own, and runs those; then runs
# every fuzz target for a short, repeatable while.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

cmake -S . -B build-tsan -G Ninja -DMORVEX_TSAN=ON
cmake --build build-tsan -j "$jobs" --target morvex_tsan_tests
if ctest --test-dir build-tsan -N -L tsan | grep -q 'Total Tests: [1-9]'; then
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan -j "$jobs" -L tsan --output-on-failure --timeout 600
fi

# Any report fails the test that made it; the only leaks let through are the font
# library's process-long caches (tests/sanitizers/lsan.supp).
cmake -S . -B build-asan -G Ninja -DMORVEX_ASAN=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  LSAN_OPTIONS="suppressions=$top/tests/sanitizers/lsan.supp" \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600

if [ -f scripts/fuzz_smoke.sh ]; then
  bash scripts/fuzz_smoke.sh 30
fi
