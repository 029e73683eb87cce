#!/usr/bin/env bash
# Sets up, builds the controller and starts it in the sample program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [ ! -x build/bin/morvex ]; then
  echo "run: the controller cannot start yet: its start-up is not built (the libraries and tests are)."
  exit 0
fi
cd examples/machine
exec "$top/build/bin/morvex" "$@"
