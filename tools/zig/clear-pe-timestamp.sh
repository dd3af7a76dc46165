#!/bin/sh
# Zeroes the time stamp of a PE file's COFF header, which Zig's linker fills
# with the build's time: the same source then gives the same bytes.
#   clear-pe-timestamp.sh FILE
set -eu
pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
printf '\000\000\000\000' | dd of="$1" bs=1 seek=$((pe + 8)) conv=notrunc status=none
