#!/usr/bin/env bash
# The Java runfiles reader, compiled for Java 8 as it ships, run on the
# shared runfiles cases.
#   java_runfiles_test.sh SOURCE_DIR
set -eu
root="$1"
classes="$(mktemp -d)"
trap 'rm -rf "$classes"' EXIT
javac --release 8 -Xlint:-options -d "$classes" "$root"/lib/java/wharf/runfiles/*.java
java -cp "$classes" wharf.runfiles.RunfilesTest "$root/test/runfiles_cases"
