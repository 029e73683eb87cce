#!/usr/bin/env bash
# scripts/bench_smoke.sh BUILD_FOLDER [PARALLEL]
# Runs every benchmark program of a build once, for the shortest time Google Benchmark
# allows, to show that each still runs: fails when a program exits with an error, when a
# benchmark reports an error, or when a program runs no benchmark. The figures of such a
# run mean nothing (PARALLEL programs run at once, by default the processors this process
# may use); time benchmarks by hand on a build without sanitizers.
set -euo pipefail
build=${1:?usage: bench_smoke.sh BUILD_FOLDER [PARALLEL]}
parallel=${2:-$(nproc)}
out=$build/bench_smoke
rm -rf "$out"
mkdir -p "$out"

# The screen's benchmarks draw on the offscreen screen.
export QT_QPA_PLATFORM=offscreen

programs=("$build"/bin/bench_*)
if [ ! -x "${programs[0]}" ]; then
  echo "bench smoke: no benchmark program in $build/bin" >&2
  exit 1
fi

# Runs one program and leaves its verdict in $out/NAME.verdict for the report below.
smoke() {
  local program=$1 name=${1##*/} code=0 ran failed
  "$program" --benchmark_min_time=0.01 --benchmark_out="$out/$name.json" \
    --benchmark_out_format=json > "$out/$name.log" 2>&1 || code=$?
  ran=$(grep -c '"run_name"' "$out/$name.json" 2>/dev/null || true)
  failed=$(grep -c '"error_occurred": true' "$out/$name.json" 2>/dev/null || true)
  if [ "$code" -ne 0 ] || [ "${ran:-0}" -eq 0 ] || [ "${failed:-0}" -ne 0 ]; then
    echo "FAILED (exit $code, ${ran:-0} run, ${failed:-0} with an error)" > "$out/$name.verdict"
  else
    echo "ok ${ran} runs" > "$out/$name.verdict"
  fi
}

for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  smoke "$program" &
done
wait

status=0
for program in "${programs[@]}"; do
  name=${program##*/}
  verdict=$(cat "$out/$name.verdict" 2>/dev/null || echo "FAILED (no verdict)")
  if [ "${verdict%% *}" = ok ]; then
    echo "bench smoke: $name: ${verdict#ok }"
  else
    echo "bench smoke: $name $verdict; see $out/$name.log" >&2
    grep -h '"error_message"' "$out/$name.json" >&2 2>/dev/null || true
    tail -n 20 "$out/$name.log" >&2
    status=1
  fi
done
exit $status
