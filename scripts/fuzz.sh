#!/usr/bin/env bash
# scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# Builds the fuzz build and runs fuzz_TARGET for SECONDS on its corpus in
# build-fuzz/corpus/TARGET, started from a copy of fuzz/seeds/TARGET; findings land in
# build-fuzz/artifacts/TARGET/. Nothing is written into the tree.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
source "$(dirname "$0")/fuzz_build.sh"

program=$fuzz_dir/bin/fuzz_$target
if [ ! -x "$program" ]; then
  echo "fuzz: no target $target (have: $(cd "$fuzz_dir/bin" && ls fuzz_* | sed 's/^fuzz_//' | tr '\n' ' '))" >&2
  exit 2
fi
corpus=$fuzz_dir/corpus/$target
artifacts=$fuzz_dir/artifacts/$target
mkdir -p "$corpus" "$artifacts"
cp -n "$top/fuzz/seeds/$target/"* "$corpus/"

exec "$program" -seed=1 -max_total_time="$seconds" -timeout=10 \
  -artifact_prefix="$artifacts/" "$@" "$corpus"
