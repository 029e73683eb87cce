#!/usr/bin/env bash
# The copy step of scripts/run.sh: a first copy brings the sample folder, a second keeps
# what the machine changed, the checkout's sample folder never changes, and a folder with
# a blank is refused with a word about MORVEX_HOME.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

listing() { (cd "$top/examples/machine" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(listing)

export HOME="$work/home" XDG_DATA_HOME="$work/data"
unset MORVEX_HOME
folder=$(bash "$top/scripts/machine_folder.sh")
[ "$folder" = "$work/data/morvex/machine" ] || fail "default folder is '$folder'"
[ -f "$folder/MORVEX.INI" ] || fail "MORVEX.INI was not copied"
[ -f "$folder/bitmaps/$(ls "$top/examples/machine/bitmaps" | head -n1)" ] || fail "sub-folders were not copied"

echo "POS=X12.5" > "$folder/CNC.POS"
rm "$folder/SQUARE.TAP"
again=$(bash "$top/scripts/machine_folder.sh")
[ "$again" = "$folder" ] || fail "second run chose '$again'"
[ "$(cat "$folder/CNC.POS")" = "POS=X12.5" ] || fail "the machine's CNC.POS was overwritten"
[ -f "$folder/SQUARE.TAP" ] || fail "a missing sample file was not brought back"

other=$(MORVEX_HOME="$work/other" bash "$top/scripts/machine_folder.sh")
[ "$other" = "$work/other" ] || fail "MORVEX_HOME gave '$other'"
named=$(bash "$top/scripts/machine_folder.sh" "$work/named")
[ "$named" = "$work/named" ] || fail "the argument gave '$named'"

if message=$(bash "$top/scripts/machine_folder.sh" "$work/with blank" 2>&1); then
  fail "a folder with a blank was accepted"
fi
case "$message" in *MORVEX_HOME*) ;; *) fail "the refusal does not name MORVEX_HOME: $message" ;; esac
[ ! -e "$work/with blank" ] || fail "the refused folder was made"

[ "$(listing)" = "$before" ] || fail "examples/machine changed"
