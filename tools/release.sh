#!/usr/bin/env bash
# Builds launcher-VERSION-windows-x86_64 and launcher-VERSION-windows-arm64,
# each as .zip and .tar.gz, with SHA256SUMS in OUT (default dist/release),
# reproducibly: the same commit gives the same
# bytes (no time stamps in the executables; fixed times, owners and order in
# the archives).
#   tools/release.sh [OUT] [BUILD_DIR]
source "$(dirname "$0")/common.sh"
OUT="$(mkdir -p "${1:-$DIST/release}" && cd "${1:-$DIST/release}" && pwd)"
if [ -n "${2:-}" ]; then
  BUILD="$2" WIN_BUILD="$2/win" NATIVE_BUILD="$2/native" ARM64_BUILD="$2/arm64" TWIN_BUILD="$2/twin"
  ARM64_LINUX_BUILD="$2/arm64-linux"
fi
install_packages
configure
echo "== building (Windows, cross)"
build "$WIN_BUILD" launcher launchdata_exe
echo "== building (native)"
build "$NATIVE_BUILD" launchdata
echo "== building (Windows ARM64, Zig)"
build "$ARM64_BUILD" launcher launchdata_exe

VERSION="$(head -1 "$ROOT/VERSION")"
# One time for every file: the commit's, or a fixed one outside a checkout.
EPOCH="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 946684800)"
STAGE="$BUILD/release-stage"
rm -rf "$STAGE" && mkdir -p "$STAGE"
rm -f "$OUT"/launcher-*.tar.gz "$OUT"/launcher-*.zip "$OUT/SHA256SUMS"

# archive NAME: $STAGE/NAME as NAME.tar.gz and NAME.zip in OUT.
archive() {
  local name="$1"
  find "$STAGE/$name" -exec touch -h -d "@$EPOCH" {} +
  chmod -R u=rwX,go=rX "$STAGE/$name"
  (cd "$STAGE" && tar --sort=name --mtime="@$EPOCH" --owner=0 --group=0 --numeric-owner \
    --format=gnu -cf - "$name" | gzip -9n >"$OUT/$name.tar.gz")
  (cd "$STAGE" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$OUT/$name.zip" -@)
}

NAME="launcher-$VERSION-windows-x86_64"
install_tree "$STAGE/$NAME"
archive "$NAME"

# ARM64: the two Windows programs for that machine, and the same documents.
ARM64_NAME="launcher-$VERSION-windows-arm64"
mkdir -p "$STAGE/$ARM64_NAME/bin"
cp "$ARM64_BUILD/launcher.exe" "$ARM64_BUILD/launchdata.exe" "$STAGE/$ARM64_NAME/bin/"
cp -r "$STAGE/$NAME/doc" "$STAGE/$ARM64_NAME/doc"
archive "$ARM64_NAME"

(cd "$OUT" && sha256sum "$NAME.tar.gz" "$NAME.zip" "$ARM64_NAME.tar.gz" "$ARM64_NAME.zip" >SHA256SUMS)
echo "== $OUT"
cat "$OUT/SHA256SUMS"
