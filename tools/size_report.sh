#!/usr/bin/env bash
# Where the launchers' bytes go: for each launcher of both machines, its
# size, its sections, and its bytes per symbol (the x86-64 ones from the
# symbols of an unstripped twin, the ARM64 ones from lld's linker map),
# against the table of the last release that the tree keeps
# (tools/size_baseline/): the symbols that grew, shrank, came or went by 64
# bytes or more, and a warning for a launcher 2 KB or more above its table.
#   tools/size_report.sh            # builds what it reads, then reports
#   tools/size_report.sh --record   # writes the tables anew (at a release)
source "$(dirname "$0")/common.sh"
record=0
[ "${1:-}" = --record ] && record=1
build "$WIN_BUILD" launcher launcherw launcher_symbols launcherw_symbols >/dev/null
build "$ARM64_BUILD" launcher launcherw >/dev/null
BASELINE="$ROOT/tools/size_baseline"

# symbols MACHINE PROGRAM: "BYTES<TAB>SYMBOL" a line, the program's symbols.
symbols() {
  case "$1" in
    x86_64)
      x86_64-w64-mingw32-nm -S -C --size-sort "$WIN_BUILD/${2%.exe}_symbols.exe" | python3 -c '
import re, sys
for line in sys.stdin:
    m = re.match(r"^[0-9a-f]+ ([0-9a-f]+) [tTrRdDbB] (.*)$", line.rstrip("\n"))
    if m:
        print("%d\t%s" % (int(m.group(1), 16), m.group(2)))' ;;
    arm64)
      # lld-link's map: " SECTION:OFFSET LENGTHH NAME CLASS" for each input section.
      python3 - "$ARM64_BUILD/$2.map" <<'PY' | c++filt
import re, sys
for line in open(sys.argv[1]):
    m = re.match(r"^ [0-9a-f]{4}:[0-9a-f]{8} ([0-9a-f]{8})H (\S+)\s+(CODE|DATA)$", line)
    if not m or m.group(2) in (".text", ".rdata", ".data", ".bss", ".pdata", ".xdata"):
        continue
    name = re.sub(r"^\.[a-z]+\$", "", m.group(2))
    print("%d\t%s" % (int(m.group(1), 16), name))
PY
      ;;
  esac
}

for entry in x86_64:launcher.exe x86_64:launcherw.exe arm64:launcher.exe arm64:launcherw.exe; do
  machine="${entry%%:*}" program="${entry#*:}"
  file="$WIN_BUILD/$program"
  [ "$machine" = arm64 ] && file="$ARM64_BUILD/$program"
  table="$BASELINE/$machine-${program%.exe}.tsv"
  now="$(mktemp)"
  { echo -e "$(stat -c %s "$file")\t(file)"; symbols "$machine" "$program" | sort -t $'\t' -k2 |
      awk -F'\t' '{ bytes[$2] += $1 } END { for (s in bytes) printf "%d\t%s\n", bytes[s], s }' | sort -t $'\t' -k2; } >"$now"
  if ((record)); then
    mkdir -p "$BASELINE" && cp "$now" "$table"
    echo "recorded $table"
    rm -f "$now"
    continue
  fi
  python3 - "$machine" "$program" "$now" "$table" <<'PY'
import sys
machine, program, now_path, table_path = sys.argv[1:]
def read(path):
    rows = {}
    try:
        for line in open(path):
            bytes_, name = line.rstrip("\n").split("\t", 1)
            rows[name] = rows.get(name, 0) + int(bytes_)
    except FileNotFoundError:
        pass
    return rows
now, then = read(now_path), read(table_path)
size, base = now.pop("(file)"), then.pop("(file)", None)
total = sum(now.values())
print("%s %s: %d bytes%s; %d bytes in %d symbols" % (machine, program, size,
      "" if base is None else " (the table's %d, %+d)" % (base, size - base), total, len(now)))
if base is not None and size - base >= 2048:
    print("  WARNING: %d bytes above the table: see the symbols below" % (size - base))
changes = sorted(((now.get(n, 0) - then.get(n, 0), n) for n in set(now) | set(then)), key=lambda c: -abs(c[0]))
shown = [c for c in changes if abs(c[0]) >= 64][:12]
for delta, name in shown:
    what = "new" if name not in then else "gone" if name not in now else "grew" if delta > 0 else "shrank"
    print("  %+6d  %-6s  %s" % (delta, what, name[:110]))
if not then:
    print("  (no table: tools/size_report.sh --record writes one)")
print("  largest: " + "; ".join("%s %d" % (n[:40], b) for b, n in sorted(((b, n) for n, b in now.items()), reverse=True)[:5]))
PY
  rm -f "$now"
done
