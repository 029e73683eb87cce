#!/usr/bin/env bash
# scripts/fuzz_smoke.sh [SECONDS]
# Builds the fuzz build once and runs every fuzz target for SECONDS (30 unless given)
# from its seeds alone, with a fixed seed so a run repeats, as many at once as there are
# cores. Fails on any crash, leak, timeout or sanitizer report; the input that caused it
# is kept in build-fuzz/smoke/TARGET/artifacts/. Then checks that every program's inputs
# start from the same state (scripts/fuzz_isolation.sh).
set -euo pipefail
seconds=${1:-30}
source "$(dirname "$0")/fuzz_build.sh"

# One target from its seeds; its exit code lands in its work folder.
smoke() {
  local program=$1 target=${1##*/fuzz_}
  local work=$fuzz_dir/smoke/$target
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$top/fuzz/seeds/$target/"* "$work/corpus/"
  local code=0
  "$program" -seed=1 -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" > "$work/log" 2>&1 || code=$?
  echo "$code" > "$work/exit"
}

cores=${MORVEX_FUZZ_JOBS:-$(nproc)}
programs=("$fuzz_dir"/bin/fuzz_*)
for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
  echo "fuzz smoke: ${program##*/fuzz_} for ${seconds}s"
  smoke "$program" &
done
wait

status=0
for program in "${programs[@]}"; do
  target=${program##*/fuzz_}
  work=$fuzz_dir/smoke/$target
  if [ "$(cat "$work/exit" 2>/dev/null || echo 1)" != 0 ]; then
    echo "fuzz smoke: $target FAILED; see $work/log" >&2
    tail -n 40 "$work/log" >&2
    status=1
  else
    echo "fuzz smoke: $target: $(tail -n 1 "$work/log")"
  fi
done
bash "$top/scripts/fuzz_isolation.sh" || status=1
exit $status
