#!/usr/bin/env bash
# Builds launcher-VERSION-windows-x86_64.zip and .tar.gz with SHA256SUMS in
# OUT (default dist/release), reproducibly: the same commit gives the same
# bytes (no time stamps in the executables; fixed times, owners and order in
# the archives).
#   tools/release.sh [OUT] [BUILD_DIR]
source "$(dirname "$0")/common.sh"
OUT="$(mkdir -p "${1:-$DIST/release}" && cd "${1:-$DIST/release}" && pwd)"
if [ -n "${2:-}" ]; then
  BUILD="$2" WIN_BUILD="$2/win" NATIVE_BUILD="$2/native"
fi
install_packages
configure
echo "== building (Windows, cross)"
build "$WIN_BUILD" launcher launchdata_exe
echo "== building (native)"
build "$NATIVE_BUILD" launchdata

VERSION="$(head -1 "$ROOT/VERSION")"
NAME="launcher-$VERSION-windows-x86_64"
STAGE="$BUILD/release-stage"
rm -rf "$STAGE" && mkdir -p "$STAGE/$NAME"
install_tree "$STAGE/$NAME"
# One time for every file: the commit's, or a fixed one outside a checkout.
EPOCH="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 946684800)"
find "$STAGE/$NAME" -exec touch -h -d "@$EPOCH" {} +
chmod -R u=rwX,go=rX "$STAGE/$NAME"
rm -f "$OUT/$NAME.tar.gz" "$OUT/$NAME.zip" "$OUT/SHA256SUMS"
(cd "$STAGE" && tar --sort=name --mtime="@$EPOCH" --owner=0 --group=0 --numeric-owner \
  --format=gnu -cf - "$NAME" | gzip -9n >"$OUT/$NAME.tar.gz")
(cd "$STAGE" && find "$NAME" | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$OUT/$NAME.zip" -@)
(cd "$OUT" && sha256sum "$NAME.tar.gz" "$NAME.zip" >SHA256SUMS)
echo "== $OUT"
cat "$OUT/SHA256SUMS"
