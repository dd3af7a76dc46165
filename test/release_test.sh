#!/usr/bin/env bash
# Two releases of the same tree, from separate build directories, are the
# same bytes, and the archive holds the release layout.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for n in 1 2; do
  "$root/tools/release.sh" "$work/out$n" "$work/build$n" >"$work/log$n" 2>&1 ||
    { cat "$work/log$n"; exit 1; }
done
cmp "$work/out1/SHA256SUMS" "$work/out2/SHA256SUMS" || { echo "FAIL: the releases differ"; exit 1; }
for f in "$work/out1/"*.tar.gz "$work/out1/"*.zip; do
  cmp "$f" "$work/out2/$(basename "$f")"
done
name="$(basename "$work/out1/"*windows-x86_64.tar.gz .tar.gz)"
listing="$(tar -tzf "$work/out1/$name.tar.gz" | sort | tr '\n' ' ')"
for member in bin/launcher.exe bin/launchdata bin/launchdata.exe doc/README.md doc/build-tool-guide.md; do
  case "$listing" in
    *"$name/$member "*) ;;
    *) echo "FAIL: $member missing from $listing"; exit 1 ;;
  esac
done
arm64="$(basename "$work/out1/"*windows-arm64.tar.gz .tar.gz)"
arm64_listing="$(tar -tzf "$work/out1/$arm64.tar.gz" | sort | tr '\n' ' ')"
for member in bin/launcher.exe bin/launchdata.exe doc/README.md; do
  case "$arm64_listing" in
    *"$arm64/$member "*) ;;
    *) echo "FAIL: $member missing from $arm64_listing"; exit 1 ;;
  esac
done
(cd "$work/out1" && sha256sum -c SHA256SUMS >/dev/null)
echo "1 passed, 0 failed"
