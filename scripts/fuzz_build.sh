#!/usr/bin/env bash
# Configures (once) and builds the fuzz build in build-fuzz/ with clang. Sourced by
# fuzz.sh and fuzz_smoke.sh; sets `fuzz_dir` and exports TMPDIR for the fuzz programs.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_dir=$top/build-fuzz

if [ ! -f "$fuzz_dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz_dir" -G Ninja -DMORVEX_FUZZ=ON
fi
cmake --build "$fuzz_dir" -j "${MORVEX_FUZZ_JOBS:-$(nproc)}"

# Every input writes its file into a temporary program folder; on a memory file system
# that costs a few microseconds instead of a disk write.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
