#!/usr/bin/env bash
# scripts/fuzz_isolation.sh [TARGET...]
# Shows that every input of a fuzz program starts from the same state: runs each
# program over its seeds in name order and in reverse order, each input once, with
# MORVEX_FUZZ_DIGESTS set, and fails when an input's digest (what the program saw it do)
# differs between the runs or between two runs of it in one process. A finding then
# reproduces from its input alone. Every target unless some are named.
set -euo pipefail
source "$(dirname "$0")/fuzz_build.sh"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$fuzz_dir"/bin/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi

status=0
for target in "${targets[@]}"; do
  work=$fuzz_dir/isolation/$target
  rm -rf "$work"
  mkdir -p "$work"
  mapfile -t seeds < <(find "$top/fuzz/seeds/$target" -type f | sort)
  reversed=()
  for ((i = ${#seeds[@]} - 1; i >= 0; --i)); do reversed+=("${seeds[i]}"); done
  for order in forward reverse; do
    if [ $order = forward ]; then files=("${seeds[@]}"); else files=("${reversed[@]}"); fi
    MORVEX_FUZZ_DIGESTS=$work/$order "$fuzz_dir/bin/fuzz_$target" -runs=1 -detect_leaks=0 \
      "${files[@]}" > "$work/$order.log" 2>&1 || { echo "fuzz isolation: $target failed; see $work/$order.log" >&2; status=1; continue 2; }
  done
  # One digest per input over both runs.
  inputs=$(cut -d' ' -f1 "$work/forward" "$work/reverse" | sort -u | wc -l)
  pairs=$(sort -u "$work/forward" "$work/reverse" | wc -l)
  ran=$(sort -u "$work/forward" | wc -l)
  if [ "$pairs" != "$inputs" ] || [ "$ran" -lt "$inputs" ]; then
    echo "fuzz isolation: $target: an input did not repeat what it did in the other order:" >&2
    sort "$work/forward" "$work/reverse" | uniq -u | head -n 20 >&2
    status=1
  else
    echo "fuzz isolation: $target: ${#seeds[@]} seeds, $inputs distinct inputs alike in both orders"
  fi
done
exit $status
