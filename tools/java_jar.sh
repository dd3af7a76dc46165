#!/usr/bin/env bash
# Builds the Java runfiles reader's jar, wharf-runfiles-VERSION.jar, into
# OUT: the class compiled for Java 8, a manifest that names it and its
# version (and its module, for the module path), and META-INF/LICENSE and
# NOTICE; entries dated EPOCH, so that the same tree gives the same bytes.
#   java_jar.sh OUT EPOCH
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "$1" && cd "$1" && pwd)" epoch="$2"
version="$(head -1 "$root/VERSION")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/classes/META-INF"
# Every lint warning is an error: the class is built as strictly as a user's
# build might build its source.
javac --release 8 -Xlint:all -Xlint:-options -Werror -d "$work/classes" "$root/lib/java/wharf/runfiles/Runfiles.java"
cp "$root/LICENSE" "$root/NOTICE" "$work/classes/META-INF/"
cat >"$work/manifest" <<MANIFEST
Implementation-Title: wharf-runfiles
Implementation-Version: $version
Implementation-Vendor: The Wharf launcher authors
Automatic-Module-Name: wharf.runfiles
MANIFEST
jar="$out/wharf-runfiles-$version.jar"
rm -f "$jar"
jar --create --file "$jar" --manifest "$work/manifest" --date="$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)" \
  -C "$work/classes" .
echo "$jar"
