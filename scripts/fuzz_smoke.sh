#!/usr/bin/env bash
# scripts/fuzz_smoke.sh [SECONDS]
# Builds the fuzz build once and runs every fuzz target for SECONDS (30 unless given)
# from its seeds alone, with a fixed seed so a run repeats. Fails on the first crash,
# leak, timeout or sanitizer report; the input that caused it is kept in
# build-fuzz/smoke/TARGET/artifacts/.
set -euo pipefail
seconds=${1:-30}
source "$(dirname "$0")/fuzz_build.sh"

status=0
for program in "$fuzz_dir"/bin/fuzz_*; do
  target=${program##*/fuzz_}
  work=$fuzz_dir/smoke/$target
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$top/fuzz/seeds/$target/"* "$work/corpus/"
  echo "fuzz smoke: $target for ${seconds}s"
  if ! "$program" -seed=1 -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="$work/artifacts/" "$work/corpus" > "$work/log" 2>&1; then
    echo "fuzz smoke: $target FAILED; see $work/log" >&2
    tail -n 40 "$work/log" >&2
    status=1
  else
    tail -n 1 "$work/log"
  fi
done
exit $status
