#!/usr/bin/env bash
# The runfiles readers on large MANIFESTs, each against its floor, in one
# run: for 10,000, 100,000 and 1,000,000 lines (about 90 bytes each), one
# lookup of the last line's path, the median of ROUNDS (default 5).
#   bash:   rlocation (a shell that sources the reader)  over  grep -m1 -F of the key
#   Python: from_manifest + rlocation  over  reading the file and splitting
#           its lines into a dict, in the same interpreter; and the peak
#           memory of a process that does each
#   Java:   fromManifest + rlocation  over  reading the bytes into a HashMap
#           of lines, in the same JVM (after a warm-up round)
# Prints a Markdown table.
#   tools/readers_bench.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${ROUNDS:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# seconds COMMAND...: the wall time of COMMAND, in seconds.
seconds() {
  local start end
  start="$(date +%s%N)"
  "$@" >/dev/null
  end="$(date +%s%N)"
  awk -v n="$((end - start))" 'BEGIN {printf "%.4f\n", n / 1e9}'
}

mkdir -p "$work/classes"
javac -d "$work/classes" "$root/lib/java/wharf/runfiles/Runfiles.java"
cat >"$work/Bench.java" <<'JAVA'
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.HashMap;
import java.util.Map;

public class Bench {
  static Map<String, String> floor(String path) throws Exception {
    byte[] data = Files.readAllBytes(Paths.get(path));
    Map<String, String> map = new HashMap<>();
    int start = 0;
    for (int i = 0; i < data.length; i++) {
      if (data[i] != '\n') continue;
      int space = start;
      while (data[space] != ' ') space++;
      map.putIfAbsent(new String(data, start, space - start, "UTF-8"), new String(data, space + 1, i - space - 1, "UTF-8"));
      start = i + 1;
    }
    return map;
  }

  public static void main(String[] args) throws Exception {
    String path = args[0], key = args[1];
    int rounds = Integer.parseInt(args[2]);
    double[] reader = new double[rounds], floor = new double[rounds];
    for (int r = -1; r < rounds; r++) {  // round -1 warms the JIT up
      long t0 = System.nanoTime();
      String a = wharf.runfiles.Runfiles.fromManifest(path).rlocation(key);
      long t1 = System.nanoTime();
      String b = floor(path).get(key);
      long t2 = System.nanoTime();
      if (a == null || !a.equals(b)) throw new AssertionError(a + " " + b);
      if (r >= 0) {
        reader[r] = (t1 - t0) / 1e9;
        floor[r] = (t2 - t1) / 1e9;
      }
    }
    Arrays.sort(reader);
    Arrays.sort(floor);
    System.out.printf("%.4f %.4f%n", reader[rounds / 2], floor[rounds / 2]);
  }
}
JAVA
javac -cp "$work/classes" -d "$work/classes" "$work/Bench.java"

python_bench='
import resource, sys, time
sys.path.insert(0, sys.argv[1])
import wharf_runfiles
path, key, mode, rounds = sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
def floor():
    with open(path, "rb") as f:
        data = f.read()
    return dict(line.split(b" ", 1) for line in data.split(b"\n") if line)
def reader():
    return wharf_runfiles.from_manifest(path).rlocation(key)
if mode == "memory-reader":
    reader()
elif mode == "memory-floor":
    floor()
if mode.startswith("memory"):
    print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024)
    sys.exit(0)
times = {"reader": [], "floor": []}
for r in range(rounds):
    for name, f in (("reader", reader), ("floor", floor)) if r % 2 == 0 else (("floor", floor), ("reader", reader)):
        t = time.perf_counter()
        f()
        times[name].append(time.perf_counter() - t)
med = lambda v: sorted(v)[len(v) // 2]
print("%.4f %.4f" % (med(times["reader"]), med(times["floor"])))
'

echo "| MANIFEST | bash: rlocation / grep -m1 -F | Python: reader / floor (time) | Python: reader / floor (peak memory) | Java: reader / floor |"
echo "|---|---|---|---|---|"
for lines in 10000 100000 1000000; do
  manifest="$work/MANIFEST-$lines"
  awk -v n="$lines" 'BEGIN {for (i = 0; i < n; i++) printf "ws/pkg%d/some/file_%d.txt C:\\users\\builder\\_cache\\execroot\\ws\\pkg%d\\file_%d.txt\n", i % 1000, i, i % 1000, i}' >"$manifest"
  key="ws/pkg$(((lines - 1) % 1000))/some/file_$((lines - 1)).txt"
  bash_times=() grep_times=()
  for _ in $(seq "$rounds"); do
    bash_times+=("$(seconds env RUNFILES_MANIFEST_FILE="$manifest" bash -c 'source "$0"; rlocation "$1"' "$root/lib/bash/runfiles.bash" "$key")")
    grep_times+=("$(seconds grep -m1 -F "$key " "$manifest")")
  done
  b="$(printf '%s\n' "${bash_times[@]}" | median)" g="$(printf '%s\n' "${grep_times[@]}" | median)"
  read -r pr pf < <(python3 -c "$python_bench" "$root/lib/python" "$manifest" "$key" time "$rounds")
  mr="$(python3 -c "$python_bench" "$root/lib/python" "$manifest" "$key" memory-reader 1)"
  mf="$(python3 -c "$python_bench" "$root/lib/python" "$manifest" "$key" memory-floor 1)"
  read -r jr jf < <(java -Xmx2g -cp "$work/classes" Bench "$manifest" "$key" "$rounds")
  size="$(($(wc -c <"$manifest") / 1000000))"
  awk -v l="$lines" -v s="$size" -v b="$b" -v g="$g" -v pr="$pr" -v pf="$pf" -v mr="$mr" -v mf="$mf" -v jr="$jr" -v jf="$jf" 'BEGIN {
    printf "| %d lines (%d MB) | %.3f s / %.3f s | %.3f s / %.3f s (%.2f) | %d MB / %d MB (%.2f) | %.3f s / %.3f s (%.2f) |\n",
      l, s, b, g, pr, pf, pr / pf, mr, mf, mr / mf, jr, jf, jr / jf }'
done
