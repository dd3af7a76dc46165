#!/usr/bin/env bash
# Builds what it needs and prints the launcher's benchmark table: start-up
# overhead, the MANIFEST at scale, a long Java class path, peak memory and
# size. RUNS (default 50) sets the number of runs per program.
source "$(dirname "$0")/common.sh"
install_packages
configure_and_build
start_wine
RUNS="${RUNS:-50}"
WORK="$BUILD/bench"
rm -rf "$WORK" && mkdir -p "$WORK"
echo "== bench: $(date -u +%Y-%m-%d), $(nproc) cores, RUNS=$RUNS"
wine "$WIN_BUILD/test/bench.exe" "$(winpath "$WORK")" "$(winpath "$WIN_BUILD/launcher.exe")" \
  "$(winpath "$WIN_BUILD/test/probe.exe")" "$(winpath "$WIN_BUILD/test/empty.exe")" \
  "$(winpath "$WIN_BUILD/test/spawn.exe")" "$RUNS"

# Peak resident size, measured from Linux (every Windows process is a Linux
# process under Wine): the launcher in print-only mode against an empty
# program, median of 5 runs.
peak() {
  local samples=()
  for _ in 1 2 3 4 5; do
    /usr/bin/time -o "$WORK/rss" -f %M wine "$@" >/dev/null 2>&1 || true
    samples+=("$(tail -1 "$WORK/rss")")
  done
  printf '%s\n' "${samples[@]}" | sort -n | sed -n 3p
}
empty_kb="$(peak "$WIN_BUILD/test/empty.exe")"
for lines in 0 10000 100000 1000000; do
  kb="$(peak "$WORK/print$lines.exe" --print_launcher_command)"
  manifest="$WORK/print$lines.exe.runfiles_manifest"
  size_kb=0
  [ -f "$manifest" ] && size_kb=$(( $(stat -c %s "$manifest") / 1024 ))
  if [ -z "$kb" ] || [ "$kb" = 0 ]; then kb="n/a"; fi
  echo "| peak RSS, MANIFEST $lines lines (${size_kb} KiB) | ${kb} KiB (empty program ${empty_kb} KiB) | <= empty-run + 3 x MANIFEST |"
done
