#!/usr/bin/env bash
# Builds what it needs and prints the launcher's benchmark table: start-up
# overhead, the MANIFEST at scale against a bare read and a floor, a long
# Java class path, peak memory and size. RUNS (default 50) sets the rounds;
# BASELINE=path/to/another/launcher.exe adds rows of this build over that one,
# paired round by round in the same run.
#
# Every measured process runs pinned to one CPU, the idlest at the start,
# and the wineserver to the next idlest: unpinned, a start takes one of two
# very different times at random, which no number of runs averages out; with
# the server on the same CPU as its clients every request waits for a
# context switch, and the figures spread twice as wide.
source "$(dirname "$0")/common.sh"
install_packages
configure_and_build
start_wine
RUNS="${RUNS:-50}"
WORK="$BUILD/bench"
rm -rf "$WORK" && mkdir -p "$WORK"

# The CPUs by idle time over half a second, the idlest first.
idlest_cpus() {
  local a b
  a="$(grep '^cpu[0-9]' /proc/stat)"
  sleep 0.5
  b="$(grep '^cpu[0-9]' /proc/stat)"
  paste <(echo "$a") <(echo "$b") | awk '{n = NF / 2; print $(n + 5) - $5, substr($1, 4)}' | sort -rn | awk '{print $2}'
}
mapfile -t cpus < <(idlest_cpus)
CPU="${cpus[0]}" SERVER_CPU="${cpus[1]:-${cpus[0]}}"
for pid in $(pgrep -x wineserver); do taskset -acp "$SERVER_CPU" "$pid" >/dev/null; done
pinned() { taskset -c "$CPU" "$@"; }

echo "== bench: $(date -u +%Y-%m-%d), $(nproc) cores, programs pinned to CPU $CPU, the wineserver to CPU $SERVER_CPU, RUNS=$RUNS"
pinned wine "$WIN_BUILD/test/bench.exe" "$(winpath "$WORK")" "$(winpath "$WIN_BUILD/launcher.exe")" \
  "$(winpath "$WIN_BUILD/test/probe.exe")" "$(winpath "$WIN_BUILD/test/empty.exe")" \
  "$(winpath "$WIN_BUILD/test/spawn.exe")" "$(winpath "$WIN_BUILD/test/read_file.exe")" \
  "$(winpath "$WIN_BUILD/test/manifest_floor.exe")" "$RUNS" ${BASELINE:+"$(winpath "$BASELINE")"}

# The goal, and the release gates' limits (test/release_gates_test.cc).
for exe in "$ARM64_BUILD/launcher.exe:ARM64 launcher.exe (Zig):69632" "$WIN_BUILD/launcherw.exe:windowed launcherw.exe:69632" "$ARM64_BUILD/launcherw.exe:ARM64 windowed launcherw.exe (Zig):69632"; do
  IFS=: read -r path name gate <<<"$exe"
  echo "| size of the $name | $(stat -c %s "$path") bytes | <= $gate (release gate $gate) |"
done

# Peak resident size, measured from Linux (every Windows process is a Linux
# process under Wine): a Python target in print-only mode, median of 5 runs.
peak() {
  local samples=()
  for _ in 1 2 3 4 5; do
    pinned /usr/bin/time -o "$WORK/rss" -f %M wine "$@" >/dev/null 2>&1 || true
    samples+=("$(tail -1 "$WORK/rss")")
  done
  printf '%s\n' "${samples[@]}" | sort -n | sed -n 3p
}
empty_kb="$(peak "$WIN_BUILD/test/empty.exe")"
echo "| peak RSS, empty program | ${empty_kb} KiB | (reference) |"
for lines in 0 10000 100000 1000000; do
  kb="$(peak "$WORK/print$lines.exe" --print_launcher_command)"
  manifest="$WORK/print$lines.exe.runfiles_manifest"
  if [ -f "$manifest" ]; then
    size_kb=$(( $(stat -c %s "$manifest") / 1024 ))
    echo "| peak RSS, MANIFEST $lines lines (${size_kb} KiB) | ${kb} KiB, $(awk -v a="$kb" -v b="$size_kb" 'BEGIN { printf "%.2f", a / b }') x the MANIFEST | <= 1.1 x at 1,000,000 lines |"
  else
    echo "| peak RSS, no MANIFEST | ${kb} KiB | (reference) |"
  fi
done
