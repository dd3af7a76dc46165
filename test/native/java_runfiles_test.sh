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
# The jar and its pom install into a local Maven repository (Maven's
# install plugin from Debian's repository, nothing fetched), and a program
# compiled against the installed jar reads runfiles.
cat >"$work/settings.xml" <<'XML'
<settings><mirrors><mirror><id>debian</id><mirrorOf>*</mirrorOf><url>file:///usr/share/maven-repo</url></mirror></mirrors></settings>
XML
if mvn -q -s "$work/settings.xml" -Dmaven.repo.local="$work/repo" \
  org.apache.maven.plugins:maven-install-plugin:3.1.0:install-file -Dfile="$jar" -DpomFile="$root/lib/java/pom.xml" \
  >"$work/mvn.log" 2>&1; then
  installed="$work/repo/wharf/wharf-runfiles/$version/wharf-runfiles-$version.jar"
  mkdir -p "$work/app"
  printf 'public class App { public static void main(String[] a) { System.out.print(wharf.runfiles.Runfiles.create().rlocation("ws/a")); } }\n' \
    >"$work/app/App.java"
  printf 'ws/a C:\\a\n' >"$work/MANIFEST"
  if javac -cp "$installed" -d "$work/app" "$work/app/App.java" &&
    [ "$(RUNFILES_MANIFEST_FILE="$work/MANIFEST" java -cp "$installed:$work/app" App)" = 'C:\a' ]; then
    :
  else
    fail "a program compiled against the jar installed by Maven does not read runfiles"
  fi
else
  fail "mvn install:install-file: $(cat "$work/mvn.log")"
fi
mkdir "$work/test-classes"
javac --release 8 -Xlint:-options -cp "$jar" -d "$work/test-classes" "$root"/lib/java/test/wharf/runfiles/RunfilesTest.java
java -cp "$jar:$work/test-classes" wharf.runfiles.RunfilesTest "$root/test/runfiles_cases"
[ "$failed" = 0 ]
