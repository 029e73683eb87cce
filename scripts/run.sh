#!/usr/bin/env bash
# Sets up, builds the controller and starts it in the user's own copy of the sample
# program folder (see scripts/machine_folder.sh for where it is). A first argument names
# that folder; the rest go to the controller.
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
folder=$(bash scripts/machine_folder.sh "${1:-}")
shift || true
echo "run: program folder $folder"
cd "$folder"
exec "$top/build/bin/morvex" "$@"
