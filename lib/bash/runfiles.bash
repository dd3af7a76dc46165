# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Copyright 2026-2027 The Wharf launcher authors
# Finds a script's runfiles as the Windows launcher that started it does.
# Source this file, then:
#
#   path="$(rlocation my_ws/data/table.csv)" || exit 1
#   rlocation -v path my_ws/data/table.csv || exit 1   # the same, kept whole
#   runfiles_export    # before starting a program that looks them up too
#
# rlocation PATH prints the real path of the runfile PATH ("my_ws/pkg/file"
# or "../my_ws/pkg/file") and a line end, with status 0; it prints nothing
# and returns 1 when the runfiles do not list PATH (and returns 1 after a
# line on standard error that names the variables when there are none); it
# prints the reason on standard error and returns 2 for runfiles the
# launcher would refuse: a MANIFEST it refuses to load (then every lookup is
# refused, absolute paths too), a line of it that it refuses to use, or a
# variable naming a path it cannot use (a network path). An absolute PATH is
# printed as it is. With "-v NAME" the real path goes into the variable NAME
# instead, whole: "$(...)" drops a real path's last line feeds.
#
# The runfiles are found as the launcher's variables name them, in its
# order: RUNFILES_MANIFEST_FILE if it names a file, then RUNFILES_DIR (its
# MANIFEST if it holds one, else the directory, to which PATH is joined
# without looking whether the file is there). A MANIFEST with no lines (an
# empty file, or only a byte-order mark) is a directory's, as the launcher
# reads it: RUNFILES_DIR's, else the runfiles directory its name is of. The
# MANIFEST is read by the launcher's rules: "RUNFILE_PATH REAL_PATH" lines
# split at the first space, CR LF or LF line ends, a UTF-8 byte-order mark
# at the start skipped, the first line of a path winning, runfile paths
# compared as bytes, and escaped lines (a leading space, then "\s", "\n" and
# "\b" in the runfile path, "\n" and "\b" in the real path).
#
# Every function is safe under "set -euo pipefail" and inherit_errexit.
# Bash builtins, awk, grep and the coreutils tr, wc, head and od, as MSYS2
# (Git for Windows' bash included) and Linux all have; one lookup reads the
# MANIFEST in two passes of tr and awk, whatever its size.

# _runfiles_variable NAME: sets _runfiles_value to the variable as the
# launcher reads a path variable: a namespace prefix ("\\?\", "\\.\",
# "\??\") dropped, empty as unset. Returns 2, with the reason, for a value
# that names a network path, which the launcher refuses.
_runfiles_variable() {
  local value="${!1:-}"
  if [[ "$value" == [\\][\\][?.][\\]* || "$value" == [\\][?][?][\\]* ]]; then
    if [[ "${value:4:4}" == [Uu][Nn][Cc][\\/] || "${value:4}" == [Uu][Nn][Cc] ]]; then
      echo "rlocation: $1 names a network path, which the launcher does not use: $value" >&2
      return 2
    fi
    value="${value:4}"
  fi
  if [[ "$value" == [\\/][\\/]* && "$value" == *\\* ]]; then
    echo "rlocation: $1 names a network path, which the launcher does not use: $value" >&2
    return 2
  fi
  # Absolute, as the launcher passes it on: a child started elsewhere keeps it.
  if [[ -n "$value" && "$value" != [\\/]* && "$value" != [A-Za-z]:[\\/]* ]]; then
    value="$PWD/$value"
  fi
  _runfiles_value="$value"
}

# _runfiles_where: sets _runfiles_mode ("manifest" or "directory") and
# _runfiles_root from the environment; returns 1 when neither variable is
# set, 2 (with the reason) for runfiles the launcher would refuse.
_runfiles_where() {
  local manifest dir _runfiles_value
  _runfiles_variable RUNFILES_MANIFEST_FILE || return
  manifest="$_runfiles_value"
  _runfiles_variable RUNFILES_DIR || return
  dir="$_runfiles_value"
  if [[ -n "$manifest" && -f "$manifest" ]]; then
    _runfiles_mode=manifest _runfiles_root="$manifest"
  elif [[ -n "$dir" && -f "$dir/MANIFEST" ]]; then
    _runfiles_mode=manifest _runfiles_root="$dir/MANIFEST"
  elif [[ -n "$dir" ]]; then
    _runfiles_mode=directory _runfiles_root="$dir"
    return 0
  else
    return 1
  fi
  # A MANIFEST with no lines leads the launcher to its runfiles directory.
  # (One that cannot be read stays a MANIFEST: its lookups say so.)
  local size head=""
  size="$(LC_ALL=C wc -c 2>/dev/null <"$_runfiles_root")" || size=unreadable
  size="${size//[ 	]/}"
  if [[ "$size" == 3 ]]; then
    head="$(LC_ALL=C head -c 3 "$_runfiles_root" 2>/dev/null | od -An -tx1 2>/dev/null)" || head=""
    head="${head//[!0-9a-f]/}"
  fi
  if [[ "$size" == 0 || "$head" == efbbbf ]]; then
    if [[ -n "$dir" ]]; then
      _runfiles_mode=directory _runfiles_root="$dir"
    elif [[ "$_runfiles_root" == *.runfiles[\\/]MANIFEST ]]; then
      _runfiles_mode=directory _runfiles_root="${_runfiles_root%[\\/]MANIFEST}"
    elif [[ "$_runfiles_root" == *.runfiles_manifest ]]; then
      _runfiles_mode=directory _runfiles_root="${_runfiles_root%_manifest}"
    else
      return 1
    fi
  fi
  return 0
}

# The awk program of a lookup: checks every line as the launcher does and
# prints the first line of the runfile path ENVIRON["_runfiles_key"] as
# "found NUMBER SEPARATOR" (where its real path starts, less one) and the
# line, or "bad NUMBER" and the malformed line, or nothing. `ended` is the number of lines ended by a line feed (CR LF's CR is
# not part of those). An escaped line's runfile path is compared with the key
# as it is unescaped, without building it: no line costs more than its length.
_runfiles_awk='
function same(raw, key,   i, j, n, m, c, d) {
  n = length(raw); m = length(key); j = 1
  for (i = 1; i <= n; i++) {
    c = substr(raw, i, 1)
    if (c == "\\" && i < n) {
      d = substr(raw, i + 1, 1)
      if (d == "s") { c = " "; i++ } else if (d == "n") { c = "\n"; i++ } else if (d == "b") { i++ }
    }
    if (j > m || substr(key, j, 1) != c) return 0
    j++
  }
  return j == m + 1
}
{
  line = $0
  if (NR == 1 && substr(line, 1, 3) == "\357\273\277") {
    line = substr(line, 4)
    if (line == "" && NR > ended) next  # only the mark: no line at all
  }
  if (NR <= ended && substr(line, length(line)) == "\r") line = substr(line, 1, length(line) - 1)
  space = index(line, " ")
  if (space == 0 || NR == nulline) { printf "bad %d\n%s", NR, line; bad = 1; exit }
  if (found || !want) next
  if (space == 1 && (sep = index(substr(line, 2), " ")) > 0) {
    if (same(substr(line, 2, sep - 1), key)) { found = NR; at = sep + 1; text = line }
  } else if (substr(line, 1, space - 1) == key) {
    found = NR; at = space; text = line
  }
}
END { if (!bad && found) printf "found %d %d\n%s", found, at, text }
'

# Valid UTF-8, byte by byte (the C locale).
_runfiles_utf8=$'^([\x01-\x7f]|[\xc2-\xdf][\x80-\xbf]|\xe0[\xa0-\xbf][\x80-\xbf]|[\xe1-\xec\xee\xef][\x80-\xbf][\x80-\xbf]|\xed[\x80-\x9f][\x80-\xbf]|\xf0[\x90-\xbf][\x80-\xbf][\x80-\xbf]|[\xf1-\xf3][\x80-\xbf][\x80-\xbf][\x80-\xbf]|\xf4[\x80-\x8f][\x80-\xbf][\x80-\xbf])*$'

# _runfiles_defined TEXT RUNFILE_PATH(0|1): status 0 if every backslash of
# TEXT begins an escape the escaped form defines. Every backslash begins one
# (the character after an escape's is never a backslash), so removing the
# escapes in one pass leaves no backslash.
_runfiles_defined() {
  local rest
  if [[ "$2" == 1 ]]; then rest="${1//\\[nbs]/}"; else rest="${1//\\[nb]/}"; fi
  [[ "$rest" != *\\* ]]
}

# _runfiles_unescape TEXT: sets _runfiles_text to TEXT with its escapes
# replaced; called only on text whose escapes are all defined (see above), so
# "\b" last gives a backslash that no other escape reads again.
_runfiles_unescape() {
  local text="${1//\\s/ }"
  text="${text//\\n/$'\n'}"
  _runfiles_text="${text//\\b/\\}"
}

# _runfiles_lookup MANIFEST KEY WANT(0|1): sets _runfiles_text to KEY's real
# path; returns 1 if not listed, 2 (with the reason) for a MANIFEST the
# launcher would refuse (every line is checked) or a line of it that it would
# refuse to use. With WANT 0 it only checks the MANIFEST.
_runfiles_lookup() {
  local LC_ALL=C manifest="$1" nul=0 ended result number at line path value
  if ! ended="$(wc -l 2>/dev/null <"$manifest")"; then
    echo "rlocation: Couldn't open MANIFEST file: $manifest" >&2
    return 2
  fi
  # The first line that holds a NUL byte is malformed; awk is given the
  # bytes with each NUL as \001 (awks differ on NUL bytes), and that line
  # is shown up to its NUL, as the launcher shows it.
  local bytes=(cat)
  nul="$(tr -cd '\000' 2>/dev/null <"$manifest" | wc -c)"
  if [[ "${nul//[!0-9]/}" != 0 ]]; then
    nul="$(tr -dc '\n\000' <"$manifest" | tr '\000' N | grep -n -m1 N)" nul="${nul%%:*}"
    bytes=(tr '\000' '\001')
  else
    nul=0
  fi
  result="$("${bytes[@]}" <"$manifest" | _runfiles_key="$2" awk -v ended="${ended//[!0-9]/}" -v want="$3" \
    -v nulline="$nul" 'BEGIN { key = ENVIRON["_runfiles_key"] }'"$_runfiles_awk" && echo x)" || {
    echo "rlocation: Couldn't open MANIFEST file: $manifest" >&2
    return 2
  }
  result="${result%x}"
  [[ -n "$result" ]] || return 1
  number="${result%%$'\n'*}" line="${result#*$'\n'}"
  if [[ "$number" == bad* ]]; then
    number="${number#bad }"
    [[ "$number" == "$nul" ]] && line="${line%%$'\001'*}"
    echo "rlocation: Wrong MANIFEST format at line: $line" >&2
    _runfiles_format_hint "$manifest" "$number"
    return 2
  fi
  number="${number#found }" at="${number#* }" number="${number%% *}"
  if ! [[ "$line" =~ $_runfiles_utf8 ]]; then
    echo "rlocation: Line $number of the MANIFEST file $manifest is not valid UTF-8: $line" >&2
    return 2
  fi
  # Cut by offsets: bash's pattern cuts ("${line%% *}") cost the square of
  # a line's length.
  value="${line:at}"
  if [[ "$line" == ' '*' '* ]]; then  # escaped: the first space marks it
    path="${line:1:at-2}"
    if ! _runfiles_defined "$path" 1 || ! _runfiles_defined "$value" 0; then
      echo "rlocation: Line $number of the MANIFEST file $manifest holds an escape the escaped form does not define: $line" >&2
      return 2
    fi
    _runfiles_unescape "$value"
  else
    _runfiles_text="$value"
  fi
  return 0
}

# _runfiles_format_hint MANIFEST NUMBER: the second line of a format error:
# the file, the line's number, and what a UTF-16 file is (as Windows
# PowerShell 5.1's ">" and Out-File write).
_runfiles_format_hint() {
  local LC_ALL=C head utf16=""
  head="$(head -c 2 "$1" 2>/dev/null | od -An -tx1 2>/dev/null)" || head=""
  head="${head//[!0-9a-f]/}"
  if [[ "$head" == fffe || "$head" == feff || ( ${#head} == 4 && "${head:2:2}" == 00 ) ]]; then
    utf16="; it is UTF-16, not UTF-8"
  fi
  echo "rlocation: Line $2 of the MANIFEST file $1$utf16" >&2
}

rlocation() {
  local _runfiles_into="" _runfiles_mode _runfiles_root _runfiles_text _runfiles_path _runfiles_status=0
  if [[ "${1:-}" == -v ]]; then
    if [[ $# -lt 2 || ! "$2" =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]]; then
      echo "rlocation: -v needs a variable name" >&2
      return 2
    fi
    _runfiles_into="$2"
    shift 2
  fi
  if [[ $# -ne 1 ]]; then
    echo "usage: rlocation [-v NAME] PATH" >&2
    return 2
  fi
  _runfiles_path="$1"
  _runfiles_where || {
    _runfiles_status=$?
    if [[ "$_runfiles_status" == 1 ]]; then
      echo "rlocation: no runfiles: RUNFILES_MANIFEST_FILE (\"${RUNFILES_MANIFEST_FILE:-}\") names no file and RUNFILES_DIR (\"${RUNFILES_DIR:-}\") no directory" >&2
    fi
    return "$_runfiles_status"
  }
  if [[ "$_runfiles_path" == [/\\]* || "$_runfiles_path" == [A-Za-z]:[/\\]* ]]; then
    # An absolute path stands as it is, once the MANIFEST is known good.
    if [[ "$_runfiles_mode" == manifest ]]; then
      _runfiles_lookup "$_runfiles_root" "" 0 || _runfiles_status=$?
      [[ "$_runfiles_status" == 2 ]] && return 2
    fi
    _runfiles_text="$_runfiles_path"
  else
    [[ "$_runfiles_path" == ../* ]] && _runfiles_path="${_runfiles_path:3}"
    if [[ "$_runfiles_mode" == directory ]]; then
      _runfiles_text="$_runfiles_root/$_runfiles_path"
    else
      _runfiles_lookup "$_runfiles_root" "$_runfiles_path" 1 || return
    fi
  fi
  if [[ -n "$_runfiles_into" ]]; then
    printf -v "$_runfiles_into" '%s' "$_runfiles_text"
  else
    printf '%s\n' "$_runfiles_text"
  fi
}

# runfiles_export: exports the variables of the mode the runfiles were found
# in, as absolute paths, and unsets the other mode's, for a program this
# script starts. Returns as rlocation does when there are none to export.
runfiles_export() {
  local _runfiles_mode _runfiles_root
  _runfiles_where || return
  if [[ "$_runfiles_mode" == directory ]]; then
    unset RUNFILES_MANIFEST_FILE RUNFILES_MANIFEST_ONLY
    export RUNFILES_DIR="$_runfiles_root"
  else
    unset RUNFILES_DIR
    export RUNFILES_MANIFEST_FILE="$_runfiles_root" RUNFILES_MANIFEST_ONLY=1
  fi
}
