#!/usr/bin/env bash
# A real JVM reads the launcher's classpath jars: their Class-Path attribute,
# where each URL leads, and a class loaded from a directory entry.
#   jvm_jar_test.sh JVM_JAR_EXPORT_EXE
set -euo pipefail
export_exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/hello/app.exe.runfiles/ws/classes"
cat >"$work/Hello.java" <<'JAVA'
public class Hello {
  public static void main(String[] args) { System.out.println("hello from a directory"); }
}
JAVA
javac -d "$work/hello/app.exe.runfiles/ws/classes" "$work/Hello.java"
rm "$work/Hello.java"
wine "$export_exe" "Z:${work//\//\\}"
for jar in "$work"/*/copy.jar; do
  unzip -tq "$jar" >/dev/null || { echo "FAIL: unzip -t $jar"; unzip -t "$jar"; exit 1; }
done
java "$(dirname "$0")/JarCheck.java" "$work"
out="$(java -cp "$work/hello/copy.jar" Hello)"
[ "$out" = "hello from a directory" ] || { echo "FAIL: the class in the directory entry: '$out'"; exit 1; }
echo "a class loaded through a directory entry: passed"
