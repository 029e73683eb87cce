#!/usr/bin/env bash
# Sets up, builds the controller and starts it in the user's own copy of the sample
# program folder (see scripts/machine_folder.sh for where it is). A first argument names
# that folder; the rest go to the controller.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake -S . -B build -G Ninja
# Only what the controller runs with: the program, the driver plug-in, the two pendant
# libraries, the configuration chooser and the spline converter; no test or benchmark.
cmake --build build -j "$(nproc)" --target morvex brenlok jogbox jogbox_b rigsel curvemend
folder=$(bash scripts/machine_folder.sh "${1:-}")
shift || true
echo "run: program folder $folder"
# The DXF import starts its spline converter from the program folder; the build's copy
# replaces an older one there, as the controller's own program is always the build's.
if [ -x build/bin/Curvemend ]; then
  install -m 755 build/bin/Curvemend "$folder/Curvemend"
fi
# The pendant thread loads its library from the program folder alone; the build's copies
# go there the same way.
for library in Jogbox.so JogboxB.so; do
  if [ -f "build/bin/$library" ]; then
    install -m 755 "build/bin/$library" "$folder/$library"
  fi
done
cd "$folder"
exec "$top/build/bin/morvex" "$@"
