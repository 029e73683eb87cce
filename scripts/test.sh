#!/usr/bin/env bash
# Sets up, then in stages, each timed and each failing when it finds nothing to run:
#   build       everything once with AddressSanitizer and UndefinedBehaviorSanitizer in
#               build-asan/: the deliverables, every test and benchmark, and the layer
#               checks (each layer linked whole against the layers below it alone);
#   tests       the whole suite in that build;
#   benchmarks  every benchmark once, briefly; one that reports an error fails;
#   tsan        the concurrency tests built with ThreadSanitizer in build-tsan/, and run;
#   fuzz        every fuzz program from its seeds for a short, repeatable while, then
#               the check that no input's run depends on an earlier one.
# A test or benchmark that the sanitizers flag fails its stage.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh

jobs=$(nproc)
fuzz_seconds=${MORVEX_FUZZ_SECONDS:-8}
timings=()
stage_start=$SECONDS
stage_name=""

begin() {
  stage_name=$1
  stage_start=$SECONDS
  echo "test: stage $stage_name"
}
end() {
  timings+=("$stage_name $((SECONDS - stage_start)) s")
}

# Fails unless `ctest -N` in folder $1 with the further arguments lists a test.
require_tests() {
  local folder=$1
  shift
  local listed
  listed=$(ctest --test-dir "$folder" -N "$@" | sed -n 's/^Total Tests: \([0-9]*\)$/\1/p')
  if [ "${listed:-0}" -eq 0 ]; then
    echo "test: no test matches in $folder ($*): the stage would run nothing" >&2
    exit 1
  fi
  echo "test: $listed tests in $folder $*"
}

export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
# The only leaks let through are the font library's process-long caches.
export LSAN_OPTIONS="suppressions=$top/tests/sanitizers/lsan.supp"

begin build
cmake -S . -B build-asan -G Ninja -DMORVEX_ASAN=ON
cmake --build build-asan -j "$jobs"
end

begin tests
require_tests build-asan
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600
end

begin benchmarks
bash scripts/bench_smoke.sh build-asan
end

begin tsan
cmake -S . -B build-tsan -G Ninja -DMORVEX_TSAN=ON
cmake --build build-tsan -j "$jobs" --target morvex_tsan_tests
require_tests build-tsan -L tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan -j "$jobs" -L tsan --output-on-failure --timeout 600
end

begin fuzz
bash scripts/fuzz_smoke.sh "$fuzz_seconds"
end

echo "test: all stages passed on $jobs cores"
printf 'test:   %s\n' "${timings[@]}"
