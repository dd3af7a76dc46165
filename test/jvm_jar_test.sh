#!/usr/bin/env bash
# A real JVM reads what the launcher makes: the classpath jars (their
# Class-Path attribute, where each URL leads, a class loaded from a directory
# entry), and the exact arguments the launcher gave java, run from another
# working directory that holds a decoy class.
#   jvm_jar_test.sh JVM_JAR_EXPORT_EXE
set -euo pipefail
export_exe="$1"
# Lower case only: the launcher lowercases paths, and Linux's JVM does not
# fold case.
work="/tmp/wharf-jvm-$$"
rm -rf "$work"
mkdir -p "$work/jars/hello/app.exe.runfiles/ws/classes" "$work/commands" "$work/src"
trap 'rm -rf "$work"' EXIT

cat >"$work/src/Hello.java" <<'JAVA'
public class Hello {
  public static void main(String[] args) { System.out.println("hello from a directory"); }
}
JAVA
cat >"$work/src/Main.java" <<'JAVA'
public class Main {
  public static void main(String[] args) {
    StringBuilder out = new StringBuilder();
    for (String p : new String[] {"a", "b", "c", "d"}) out.append(p).append('=').append(System.getProperty(p)).append(' ');
    try {
      Class.forName("Helper");
      out.append("Helper from the working directory");
    } catch (ClassNotFoundException e) {
      out.append("no Helper");
    }
    out.append(" args=").append(String.join(",", args));
    System.out.println(out);
  }
}
JAVA
cat >"$work/src/Helper.java" <<'JAVA'
public class Helper {}
JAVA
javac -d "$work/jars/hello/app.exe.runfiles/ws/classes" "$work/src/Hello.java"
# Where each command case finds Main; the decoy Helper stands in the working
# directory java is started from.
c="$work/commands"
mkdir -p "$c/below" "$c/past" "$c/link/real/a/b" "$c/link/lib" "$c/semicolon" "$c/elsewhere" "$c/empty" "$c/emptyjar"
ln -s real/a/b "$c/link/via"
for dir in "$c/below/app.exe.runfiles/ws/classes" "$c/past/app.exe.runfiles/ws/classes" \
  "$c/link/lib/classes" "$c/semicolon/odd;dir" "$c/empty/classes" "$c/emptyjar/classes"; do
  javac -d "$dir" "$work/src/Main.java"
done
javac -d "$c/elsewhere" "$work/src/Helper.java"
# A decoy in the launcher's directory too, where a URL of an empty path leads.
javac -d "$c/emptyjar" "$work/src/Helper.java"

wine "$export_exe" "Z:${work//\//\\}"

for jar in "$work"/jars/*/keep.j/run/copy.jar; do
  unzip -tq "$jar" >/dev/null || { echo "FAIL: unzip -t $jar"; unzip -t "$jar"; exit 1; }
done
java "$(dirname "$0")/JarCheck.java" "$work/jars"
out="$(java -cp "$work/jars/hello/keep.j/run/copy.jar" Hello)"
[ "$out" = "hello from a directory" ] || { echo "FAIL: the class in the directory entry: '$out'"; exit 1; }
echo "a class loaded through a directory entry: passed"

# A Windows path under Wine as Linux's JVM reads it: Z:\x\y is /x/y, and a
# class path's ";" is Linux's ":" (an empty element stays empty).
linux_path() { local p="${1#[Zz]:}"; echo "${p//\\//}"; }
passed=0 failed=0
for case in below past link semicolon empty emptyjar; do
  args=()
  while IFS= read -r -d '' arg; do args+=("$arg"); done <"$c/$case/args"
  [ "${args[0]}" = -classpath ] || { echo "FAIL $case: no -classpath first: ${args[*]}"; exit 1; }
  IFS=';' read -r -a elements <<<"${args[1]};"  # the ";" keeps a trailing empty element
  mapped=()
  for e in "${elements[@]}"; do mapped+=("$([ -z "$e" ] || linux_path "$e")"); done
  args[1]="$(IFS=:; echo "${mapped[*]}")"
  got="$(cd "$c/elsewhere" && java "${args[@]}" 2>&1)" || true
  expected="a=1 b=2 c=3 d=4 no Helper args=x,"
  if [ "$got" = "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $case: java ${args[*]}"
    echo "  got:      $got"
    echo "  expected: $expected"
  fi
done
echo "command lines: $passed passed, $failed failed"
[ "$failed" = 0 ]
