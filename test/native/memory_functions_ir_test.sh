#!/usr/bin/env bash
# The launchers' memcpy and kin, compiled as the ARM64 Windows launchers'
# objects are: every 8-byte access must be an unaligned one that may alias
# anything (align 1, the "omnipotent char" alias class). A form of the word
# type that the compiler drops its attributes from gives "align 8" and the
# type's own alias class: undefined behaviour for a copy at an odd address.
#   memory_functions_ir_test.sh ZIG SOURCE
set -eu
zig="$1" source="$2"
ir="$(mktemp)"
trap 'rm -f "$ir"' EXIT
"$zig" c++ -target aarch64-windows-gnu -Os -fno-builtin -ffreestanding -c -Xclang -emit-llvm -o "$ir" "$source"
accesses="$(grep -E '(load|store) i64' "$ir" || true)"
[ -n "$accesses" ] || { echo "no 8-byte access found"; exit 1; }
status=0
if grep -v 'align 1,' <<<"$accesses"; then echo "an 8-byte access above assumes alignment"; status=1; fi
# Every alias tag the accesses carry must name the "omnipotent char" class.
for tag in $(grep -o '!tbaa ![0-9]*' <<<"$accesses" | sort -u | cut -d'!' -f3); do
  type="$(sed -n "s/^!$tag = !{!\([0-9]*\),.*/\1/p" "$ir")"
  if ! grep -q "^!$type = !{!\"omnipotent char\"" "$ir"; then
    echo "the alias tag !$tag of an 8-byte access is not the char class:"
    grep "^!$type = " "$ir"
    status=1
  fi
done
[ "$status" = 0 ] && echo "$(wc -l <<<"$accesses") 8-byte accesses, all unaligned and may-alias"
exit "$status"
