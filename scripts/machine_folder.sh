#!/usr/bin/env bash
# Copies the sample program folder examples/machine/ into the user's own program folder
# and prints that folder's path. The folder is the first argument, else MORVEX_HOME, else
# $XDG_DATA_HOME/morvex/machine (~/.local/share/morvex/machine). A file already there is
# never overwritten, so the machine's own state survives every later start and the
# checkout stays clean.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

folder=${1:-${MORVEX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/morvex/machine}}
case "$folder" in
  *" "*)
    echo "machine folder: '$folder' holds a blank, and the controller refuses such a" \
      "program folder; name another with MORVEX_HOME=/path/without/blanks" >&2
    exit 2
    ;;
esac

mkdir -p "$folder"
cp -R -n "$top/examples/machine/." "$folder/"
# Files copied from a read-only checkout stay writable for the machine's own saves.
chmod -R u+w "$folder"
cd "$folder" && pwd
