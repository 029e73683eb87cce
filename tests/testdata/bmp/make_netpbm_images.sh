#!/usr/bin/env bash
# Writes the bitmap fixtures with netpbm's ppmtobmp (package netpbm), as checked in:
# a 1-bit image of the engraver tests' sample and an 8-bit grey image whose palette is
# the grey ramp, so each pixel's index is its grey value. Netpbm lists rows top first and
# a bitmap stores them bottom first, so the rows below are the tests' rows in reverse.
set -euo pipefail
cd "$(dirname "$0")"
printf 'P1\n13 4\n1 1 1 1 0 0 0 0 0 1 1 1 1\n0 0 0 0 0 0 0 0 0 0 0 0 0\n0 0 1 1 0 0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0 0 0 0 1\n' |
  ppmtobmp -bpp 1 > netpbm_1bit.bmp
ramp=$(mktemp)
trap 'rm -f "$ramp"' EXIT
{ printf 'P2\n256 1\n255\n'; seq -s ' ' 0 255; } > "$ramp"
printf 'P2\n5 3\n255\n255 0 0 255 200\n255 255 255 255 255\n0 255 128 255 10\n' |
  ppmtobmp -bpp 8 -mapfile "$ramp" > netpbm_8bit.bmp
