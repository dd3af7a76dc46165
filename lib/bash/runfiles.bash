# Finds a script's runfiles as the Windows launcher that started it does.
# Source this file, then:
#
#   path="$(rlocation my_ws/data/table.csv)" || exit 1
#   runfiles_export    # before starting a program that looks them up too
#
# rlocation PATH prints the real path of the runfile PATH ("my_ws/pkg/file"
# or "../my_ws/pkg/file") and a line end, with status 0; it prints nothing
# and returns 1 when the runfiles do not list PATH; it prints the reason on
# standard error and returns 2 for a MANIFEST, or a line of it, that the
# launcher would refuse. An absolute PATH is printed as it is.
#
# The runfiles are found as the launcher's variables name them, in its
# order: RUNFILES_MANIFEST_FILE if it names a file, then RUNFILES_DIR (its
# MANIFEST if it holds one, else the directory, to which PATH is joined
# without looking whether the file is there). The MANIFEST is read by the
# launcher's rules: "RUNFILE_PATH REAL_PATH" lines split at the first space,
# CR LF or LF line ends, a UTF-8 byte-order mark at the start skipped, the
# first line of a path winning, and escaped lines (a leading space, then
# "\s", "\n" and "\b" in the runfile path, "\n" and "\b" in the real path).
#
# Bash builtins and coreutils (tr, wc) only, as MSYS2 and Linux both have.

# _runfiles_where: sets _runfiles_mode ("manifest" or "directory") and
# _runfiles_root from the environment; returns 1 when neither is set.
_runfiles_where() {
  local manifest="${RUNFILES_MANIFEST_FILE:-}" dir="${RUNFILES_DIR:-}"
  # A "\\?\" prefix is dropped (a prefixed network path keeps it).
  [[ "$manifest" == '\\?\'* && "${manifest:4:4}" != [Uu][Nn][Cc]'\' ]] && manifest="${manifest:4}"
  [[ "$dir" == '\\?\'* && "${dir:4:4}" != [Uu][Nn][Cc]'\' ]] && dir="${dir:4}"
  if [[ -n "$manifest" && -f "$manifest" ]]; then
    _runfiles_mode=manifest _runfiles_root="$manifest"
  elif [[ -n "$dir" && -f "$dir/MANIFEST" ]]; then
    _runfiles_mode=manifest _runfiles_root="$dir/MANIFEST"
  elif [[ -n "$dir" ]]; then
    _runfiles_mode=directory _runfiles_root="$dir"
  else
    return 1
  fi
}

# _runfiles_unescape TEXT RUNFILE_PATH(0|1): sets _runfiles_text.
_runfiles_unescape() {
  local text="$1" out="" c next i
  for ((i = 0; i < ${#text}; i++)); do
    c="${text:i:1}" next="${text:i+1:1}"
    if [[ "$c" == '\' && ( "$next" == n || "$next" == b || ( "$next" == s && "$2" == 1 ) ) ]]; then
      case "$next" in n) out+=$'\n' ;; b) out+='\' ;; s) out+=' ' ;; esac
      ((i++))
    else
      out+="$c"
    fi
  done
  _runfiles_text="$out"
}

# _runfiles_escapes_defined TEXT RUNFILE_PATH(0|1): status 0 if every
# backslash of TEXT begins an escape the form defines.
_runfiles_escapes_defined() {
  local text="$1" next i
  for ((i = 0; i < ${#text}; i++)); do
    [[ "${text:i:1}" == '\' ]] || continue
    next="${text:i+1:1}"
    [[ "$next" == n || "$next" == b || ( "$next" == s && "$2" == 1 ) ]] || return 1
    ((i++))
  done
}

# Valid UTF-8, byte by byte (the C locale).
_runfiles_utf8=$'^([\x01-\x7f]|[\xc2-\xdf][\x80-\xbf]|\xe0[\xa0-\xbf][\x80-\xbf]|[\xe1-\xec\xee\xef][\x80-\xbf][\x80-\xbf]|\xed[\x80-\x9f][\x80-\xbf]|\xf0[\x90-\xbf][\x80-\xbf][\x80-\xbf]|[\xf1-\xf3][\x80-\xbf][\x80-\xbf][\x80-\xbf]|\xf4[\x80-\x8f][\x80-\xbf][\x80-\xbf])*$'

# _runfiles_lookup MANIFEST KEY: prints KEY's real path; 1 if not listed, 2
# for a MANIFEST the launcher would refuse (every line is checked first).
_runfiles_lookup() {
  local manifest="$1" key="$2" line ended number=0 found="" found_number=0 found_line="" found_value="" escaped=0
  local path value
  # Bytes, not characters; read drops NUL bytes, so they are counted apart.
  local LC_ALL=C
  if [[ "$(tr -d '\000' <"$manifest" | wc -c)" != "$(wc -c <"$manifest")" ]]; then
    echo "rlocation: Wrong MANIFEST format: $manifest holds a NUL byte" >&2
    return 2
  fi
  while ended=1; IFS= read -r line || { ended=0; [[ -n "$line" ]]; }; do
    ((number++))
    ((number == 1)) && line="${line#$'\xef\xbb\xbf'}"
    ((ended)) && line="${line%$'\r'}"
    if [[ -z "$line" || "$line" != *' '* ]]; then
      echo "rlocation: Wrong MANIFEST format at line: $line" >&2
      return 2
    fi
    [[ -n "$found" ]] && continue
    if [[ "$line" == ' '*' '* ]]; then  # escaped: the first space marks it
      path="${line:1}" path="${path%% *}" value="${line:1}" value="${value#* }"
      _runfiles_unescape "$path" 1
      path="$_runfiles_text"
    else
      path="${line%% *}" value="${line#* }"
    fi
    if [[ "$path" == "$key" ]]; then
      found=1 found_number="$number" found_line="$line" found_value="$value"
      [[ "$line" == ' '*' '* ]] && escaped=1
    fi
  done <"$manifest"
  [[ -n "$found" ]] || return 1
  if ! [[ "$found_line" =~ $_runfiles_utf8 ]]; then
    echo "rlocation: Line $found_number of the MANIFEST file $manifest is not valid UTF-8: $found_line" >&2
    return 2
  fi
  if ((escaped)); then
    path="${found_line:1}" path="${path%% *}"
    if ! _runfiles_escapes_defined "$path" 1 || ! _runfiles_escapes_defined "$found_value" 0; then
      echo "rlocation: Line $found_number of the MANIFEST file $manifest holds an escape the escaped form does not define: $found_line" >&2
      return 2
    fi
    _runfiles_unescape "$found_value" 0
    found_value="$_runfiles_text"
  fi
  printf '%s\n' "$found_value"
}

rlocation() {
  local path="${1:-}" _runfiles_mode _runfiles_root
  [[ -n "$path" ]] || return 1
  # An absolute path: a leading separator, or a drive, a colon and a separator.
  if [[ "$path" == [/\\]* || "$path" == [A-Za-z]:[/\\]* ]]; then
    printf '%s\n' "$path"
    return 0
  fi
  [[ "$path" == ../* ]] && path="${path:3}"
  _runfiles_where || return 1
  if [[ "$_runfiles_mode" == directory ]]; then
    printf '%s\n' "$_runfiles_root/$path"
    return 0
  fi
  _runfiles_lookup "$_runfiles_root" "$path"
}

# runfiles_export: exports the variables of the mode the runfiles were found
# in and unsets the other mode's, for a program this script starts.
runfiles_export() {
  local _runfiles_mode _runfiles_root
  _runfiles_where || return 1
  if [[ "$_runfiles_mode" == directory ]]; then
    unset RUNFILES_MANIFEST_FILE RUNFILES_MANIFEST_ONLY
    export RUNFILES_DIR="$_runfiles_root"
  else
    unset RUNFILES_DIR
    export RUNFILES_MANIFEST_FILE="$_runfiles_root" RUNFILES_MANIFEST_ONLY=1
  fi
}
