#!/bin/sh
# The linker launcher of the Zig builds' launchers: runs the link command
# (its arguments after the lld-link options) with those options added to the
# LINK variable, which lld-link reads and Zig's driver leaves alone; a LINK
# the user set is kept, before them.
#   lld-options.sh OPTION... LINK_COMMAND...
# An option is an argument that starts with "-" or "/" and comes before the
# command; the command starts with its program's path.
options=""
while [ $# -gt 0 ]; do
  case "$1" in
    -*|/map:*) options="$options $1"; shift ;;
    *) break ;;
  esac
done
LINK="${LINK:+$LINK }${options# }" exec "$@"
