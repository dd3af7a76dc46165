#!/usr/bin/env bash
# The Java runfiles reader as it ships: the versioned jar the release builds
# (its manifest, its licence files, the pom's version), and the shared
# runfiles cases run against that jar, the test class compiled apart.
#   java_runfiles_test.sh SOURCE_DIR
set -eu
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
version="$(head -1 "$root/VERSION")"
jar="$("$root/tools/java_jar.sh" "$work" 1700000000)"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
[ "$(basename "$jar")" = "wharf-runfiles-$version.jar" ] || fail "the jar is $jar"
manifest="$(unzip -p "$jar" META-INF/MANIFEST.MF | tr -d '\r')"
for line in "Implementation-Title: wharf-runfiles" "Implementation-Version: $version" \
  "Automatic-Module-Name: wharf.runfiles"; do
  grep -qxF "$line" <<<"$manifest" || fail "the jar's manifest lacks \"$line\""
done
unzip -Z1 "$jar" | grep -qx META-INF/LICENSE || fail "no META-INF/LICENSE"
unzip -Z1 "$jar" | grep -qx META-INF/NOTICE || fail "no META-INF/NOTICE"
! unzip -Z1 "$jar" | grep -q Test || fail "the jar holds a test class"
grep -q "<version>$version</version>" "$root/lib/java/pom.xml" || fail "pom.xml is not of version $version"
mkdir "$work/test-classes"
javac --release 8 -Xlint:-options -cp "$jar" -d "$work/test-classes" "$root"/lib/java/test/wharf/runfiles/RunfilesTest.java
java -cp "$jar:$work/test-classes" wharf.runfiles.RunfilesTest "$root/test/runfiles_cases"
[ "$failed" = 0 ]
