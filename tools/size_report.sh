#!/usr/bin/env bash
# Where the launchers' bytes go: for each launcher of both machines, its
# size, its sections, and its bytes per symbol (the x86-64 ones from the
# symbols of an unstripped twin, the ARM64 ones from lld's linker map),
# against the tables the tree keeps (tools/size_baseline/), which the last
# change that moved a launcher's bytes recorded: the symbols that grew,
# shrank, came or went by 64 bytes or more, and a warning for a launcher
# above its table; then whether docs/size.md's figures are today's.
#   tools/size_report.sh            # builds what it reads, then reports
#   tools/size_report.sh --record   # writes the tables and the page's figures anew
source "$(dirname "$0")/common.sh"
record=0
[ "${1:-}" = --record ] && record=1
PAGE="$ROOT/docs/size.md"
FIGURES="$(mktemp)"
trap 'rm -f "$FIGURES"' EXIT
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
  # The page's line for this launcher, and the largest parts of the first.
  python3 - "$machine" "$program" "$now" "$file" >>"$FIGURES" <<'PY'
import struct, sys
machine, program, now_path, exe = sys.argv[1:]
rows = dict((n, int(b)) for b, n in (l.rstrip("\n").split("\t", 1) for l in open(now_path)))
size = rows.pop("(file)")
# The room a section has before the file grows: its size in the file (a
# whole number of 512-byte steps) less what it holds.
image = open(exe, "rb").read()
pe = struct.unpack_from("<I", image, 0x3C)[0]
count, optional = struct.unpack_from("<H", image, pe + 6)[0], struct.unpack_from("<H", image, pe + 20)[0]
room = {}
for i in range(count):
    at = pe + 24 + optional + 40 * i
    name = image[at:at + 8].rstrip(b"\0").decode()
    virtual, _, raw = struct.unpack_from("<III", image, at + 8)
    room[name] = raw - virtual if raw >= virtual else 0
print("%s\t%s\t%d\t%d\t%d\t%d" % (machine, program, size, sum(rows.values()), room.get(".text", 0), room.get(".rdata", 0)))
if machine == "x86_64" and program == "launcher.exe":
    def part(name):
        return sum(b for n, b in rows.items() if n == name or n.startswith(name + "("))
    print("parts\t%d\t%d\t%d\t%d\t%d" % (sum(rows.values()), part("wharf::launcher::JavaBinaryLauncher::CreateClasspathJar"),
          rows.get(".rdata", 0), part("wharf::launcher::LauncherMain"), part("wharf::launcher::JavaBinaryLauncher::RunTarget")))
PY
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
if base is not None and size > base:
    print("  WARNING: %d bytes above the table: see the symbols below, and record the tables with the change "
          "that moved them (tools/size_report.sh --record)" % (size - base))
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

# The page's figures, between its markers, made from this report.
python3 - "$FIGURES" "$PAGE" "$record" <<'PY'
import re, sys
figures_path, page_path, record = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
gate = 69632
names = {("x86_64", "launcher.exe"): "x86-64 `launcher.exe`", ("x86_64", "launcherw.exe"): "x86-64 `launcherw.exe`",
         ("arm64", "launcher.exe"): "ARM64 `launcher.exe`", ("arm64", "launcherw.exe"): "ARM64 `launcherw.exe`"}
rows, parts = [], None
for line in open(figures_path):
    f = line.rstrip("\n").split("\t")
    if f[0] == "parts":
        parts = [int(x) for x in f[1:]]
    else:
        rows.append((names[(f[0], f[1])], int(f[2]), int(f[3]), int(f[4]), int(f[5])))
kb = lambda b: "%.1f KB" % (b / 1000)
block = ["| launcher | bytes today | bytes of its symbols | left under the gate | room in `.text` / `.rdata` |",
         "|---|---|---|---|---|"]
block += ["| %s | %s | %s | %s | %d / %d |" % (name, format(size, ","), format(symbols, ","), format(gate - size, ","),
                                              text, rdata)
          for name, size, symbols, text, rdata in rows]
block += ["", "In bytes, today, of the x86-64 console launcher's %s of symbols:" % kb(parts[0]),
          "- the Java launcher's classpath jar (`CreateClasspathJar`): %s;" % kb(parts[1]),
          "- the message texts and other constants (`.rdata`): %s;" % kb(parts[2]),
          "- the entry (`LauncherMain`): %s, and the Java launcher's `RunTarget`: %s." % (kb(parts[3]), kb(parts[4]))]
text = open(page_path).read()
begin, end = "<!-- figures from tools/size_report.sh: begin -->\n", "<!-- figures from tools/size_report.sh: end -->"
m = re.search(re.escape(begin) + "(.*?)" + re.escape(end), text, re.S)
if m is None:
    sys.exit("docs/size.md has no figures block")
made = "\n".join(block) + "\n"
if record:
    open(page_path, "w").write(text[:m.start(1)] + made + text[m.end(1):])
    print("recorded the figures of docs/size.md")
elif m.group(1) != made:
    print("WARNING: docs/size.md's figures are not today's: tools/size_report.sh --record writes them")
else:
    print("docs/size.md's figures are today's")
PY
