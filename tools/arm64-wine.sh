#!/usr/bin/env bash
# Installs Debian 12's arm64 Wine 8 into ROOT (in the build tree) so that
# ARM64 Windows programs run on this x86-64 machine under qemu-aarch64-static:
# the packages are downloaded and unpacked, not installed, and the machine's
# own Wine stays as it is. Needs the arm64 architecture known to apt (this
# script adds it) and qemu-user-static.
#   tools/arm64-wine.sh ROOT    then: PATH=ROOT/bin:$PATH wine PROGRAM.exe
set -euo pipefail
ROOT="${1:?usage: arm64-wine.sh ROOT}"
QEMU=/usr/bin/qemu-aarch64-static
test -x "$QEMU"
W="$ROOT/usr/lib/wine"
[ -x "$ROOT/bin/wine" ] && [ -x "$W/wine64.elf" ] && exit 0

if ! dpkg --print-foreign-architectures | grep -qx arm64 || ! apt-cache show libwine:arm64 >/dev/null 2>&1; then
  dpkg --add-architecture arm64
  apt-get update -qq
fi
# Only what the loader, the server and ntdll need. Not libfreetype6:arm64:
# with it explorer.exe /desktop fails and every process starts it again.
PKGS=(libwine:arm64 wine64:arm64 wine64-preloader:arm64
  libc6:arm64 libgcc-s1:arm64 gcc-12-base:arm64 libunwind8:arm64 liblzma5:arm64
  patchelf:amd64)
DEBS="$ROOT.debs"
rm -rf "$ROOT" "$DEBS"
mkdir -p "$DEBS" "$ROOT"
(cd "$DEBS" && apt-get download "${PKGS[@]}" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
for p in "${PKGS[@]}"; do ls "$DEBS/${p%%:*}_"*.deb >/dev/null; done  # each one arrived
TOOLS="$DEBS/tools"
for deb in "$DEBS"/*.deb; do
  case "$deb" in
    */patchelf_*) dpkg -x "$deb" "$TOOLS" ;;
    *) dpkg -x "$deb" "$ROOT" ;;
  esac
done
PATCHELF="$TOOLS/usr/bin/patchelf"

# qemu runs without -L (with it Wine could not map Unix paths to Z:): the ELF
# interpreter and rpath point into ROOT instead.
mv -f "$W/wine64" "$W/wine64.elf"
for f in "$W/wine64.elf" "$W/wineserver64"; do
  "$PATCHELF" --set-interpreter "$ROOT/lib/ld-linux-aarch64.so.1" --force-rpath \
    --set-rpath "$ROOT/lib/aarch64-linux-gnu:$ROOT/usr/lib/aarch64-linux-gnu" "$f"
done
# ntdll names the loader of child processes after its own name, which must
# end in "wine64"; without binfmt_misc an arm64 ELF cannot be exec'd, so the
# names Wine execs are x86-64 scripts that start qemu.
mkdir -p "$W/real"
ln -sfn ../wine64.elf "$W/real/wine64"
cat >"$W/wine64" <<WRAP
#!/bin/sh
exec $QEMU -0 $W/wine64 $W/wine64.elf "\$@"
WRAP
# Debian's own wineserver script would start the amd64 server, which refuses
# arm64 clients.
cat >"$W/wineserver" <<WRAP
#!/bin/sh
exec $QEMU $W/wineserver64 "\$@"
WRAP
chmod +x "$W/wine64" "$W/wineserver"
rm -f "$W/wine64-preloader"
mkdir -p "$ROOT/bin"
ln -sfn "$W/wine64" "$ROOT/bin/wine"
ln -sfn "$W/wine64" "$ROOT/bin/wine64"
ln -sfn "$W/wineserver" "$ROOT/bin/wineserver"
rm -rf "$DEBS"
echo "== arm64 Wine in $ROOT"
