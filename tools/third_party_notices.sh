#!/usr/bin/env bash
# Writes the THIRD-PARTY-NOTICES of one release archive on standard output:
# what each of its programs is linked with (as the linkers' maps of these
# builds show it: -Wl,-Map for GCC's ld, /map: in LINK for Zig's lld-link, and
# the symbols of the static Linux launchdata), under which licence, and the
# notice texts, taken from the Debian packages' copyright files and the Zig
# package's licence files of the toolchains that built them.
#   third_party_notices.sh ARCHIVE_DIR ZIG_HOME WIN_BUILD_DIR ARM64_BUILD_DIR
set -euo pipefail
dir="$1" zig="$2" win_maps="$3" arm64_maps="$4"
declare -A needed=()
section() { printf '\n%s\n%s\n\n' "$1" "$(printf '%*s' "${#1}" '' | tr ' ' '=')"; }

# The versions of the toolchains, as their packages name them.
deb() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
mingw="mingw-w64 $(deb mingw-w64-x86-64-dev | sed 's/-.*//') (Debian's mingw-w64-x86-64-dev $(deb mingw-w64-x86-64-dev))"
gcc="GCC $(deb gcc-mingw-w64-x86-64-posix | sed 's/-.*//') (Debian's gcc-mingw-w64-x86-64-posix $(deb gcc-mingw-w64-x86-64-posix))"
zig_mingw="mingw-w64 as Zig 0.11.0 ships it"
libcxx="libc++, libc++abi and libunwind of LLVM 16, as Zig 0.11.0 ships them"

# linked MAP: what the program of that linker map holds of others, a word a
# part: the archives GNU ld took members from (and the start-up objects it
# loaded), or the libraries lld-link names in its map's publics.
linked() {
  if grep -q 'Lib:Object' "$1"; then
    awk '/Lib:Object/ { p = 1; next } p && NF >= 4 && $NF !~ /^[0-9]/ { split($NF, a, ":"); print a[1] }' "$1" | sort -u
  else
    awk '/^Archive member included/ { p = 1; next } /^(Discarded input sections|Allocating common|Memory Configuration)/ { p = 0 }
         p && match($0, /lib[^/ ()]*\.a\(/) { print substr($0, RSTART, RLENGTH - 3) }' "$1" | sort -u
    grep '^LOAD .*/crt[^/]*\.o$' "$1" | sed 's#.*/##' || true
  fi
}
# describe FILE MAP: the file's entry, from its map: each part of others
# with its version and its licence ([notice] names the section below, where
# one is needed).
describe() {
  local rel="$1" parts entry part imports="" runtime="" gccrt="" pthread="" zig_runtime="" unwind="" compiler_rt=""
  parts="$(linked "$2" | tr '\n' ' ')"
  for part in $parts; do
    case "$part" in
      libkernel32|libmsvcrt|libadvapi32|libshell32|libuser32) imports+="${part#lib}.dll, " ;;
      libmingw32|libmingwex|crt2u.o|crt2.o) runtime+="$part, " ;;
      libstdc++|libgcc|libgcc_eh|crtbegin.o|crtend.o) gccrt+="$part, " ;;
      libpthread) pthread=1 ;;
      kernel32|msvcrt|advapi32|shell32|user32) imports+="$part.dll, " ;;
      crt2.obj|mingw32|mingwex) zig_runtime+="$part, " ;;
      unwind) unwind=1 ;;
      compiler_rt) compiler_rt=1 ;;
    esac
  done
  case "$rel" in
    windows/x86_64/*|bin/launchdata.exe)
      entry="- $rel (x86-64 Windows; $gcc, $mingw):"
      [ -n "$imports" ] && entry+=" the import libraries of ${imports%, } (mingw-w64; public domain);"
      if [ -n "$runtime" ]; then entry+=" the mingw-w64 runtime: ${runtime%, } [mingw-w64];"; needed[mingw-w64]=1; fi
      if [ -n "$pthread" ]; then entry+=" winpthreads (libpthread) [mingw-w64];"; needed[mingw-w64]=1; fi
      if [ -n "$gccrt" ]; then
        entry+=" GCC's runtime: ${gccrt%, } [GCC runtime];"
      else
        entry+=" code of GCC's C++ library headers, compiled into the program [GCC runtime];"
      fi
      needed["GCC runtime"]=1 ;;
    *)
      entry="- $rel (ARM64 Windows; Zig 0.11.0):"
      [ -n "$imports" ] && entry+=" the import libraries of ${imports%, } ($zig_mingw; public domain);"
      if [ -n "$zig_runtime" ]; then
        entry+=" the runtime of $zig_mingw: ${zig_runtime%, } [mingw-w64 (Zig)];"
        needed["mingw-w64 (Zig)"]=1
      fi
      if [ -n "$unwind" ]; then
        entry+=" $libcxx [LLVM libc++, libc++abi, libunwind];"
      else
        entry+=" code of libc++'s headers, compiled into the program [LLVM libc++, libc++abi, libunwind];"
      fi
      needed["LLVM libc++, libc++abi, libunwind"]=1
      if [ -n "$compiler_rt" ]; then entry+=" Zig's compiler_rt [Zig];"; needed[Zig]=1; fi ;;
  esac
  printf '%s\n' "${entry%;}."
}
# map FILE: the linker map the file of the archive was linked with.
map() {
  local base name
  base="$(basename "$1")"
  name="${base%.exe}"
  [ "$name" = launchdata ] && name=launchdata_exe
  case "$1" in
    windows/x86_64/*) echo "$win_maps/$name.exe.map" ;;
    windows/arm64/*) echo "$arm64_maps/$name.exe.map" ;;
    bin/launchdata.exe) case "$(basename "$dir")" in
        *-windows-x86_64) echo "$win_maps/$name.exe.map" ;;
        *) echo "$arm64_maps/$name.exe.map" ;;
      esac ;;
  esac
}

echo "Third-party notices for $(basename "$dir")"
echo
echo "The programs of this archive hold code of others, linked statically. This"
echo "lists what each holds, as the linker's map of its build shows it, with the"
echo "versions and the licence of each part; the notices each part's licence asks"
echo "for follow, each headed by what it covers. The runfiles readers in lib/ and"
echo "the documents are the project's own (NOTICE). A launcher copy in a target"
echo "needs none of these notices (the user's page, README.md, says why)."
echo
for f in "$dir"/bin/* "$dir"/windows/*/*; do
  [ -f "$f" ] || continue
  rel="${f#"$dir"/}"
  case "$rel" in
    bin/launchdata)
      echo "- $rel (Linux, static; Zig 0.11.0 and its musl 1.2.4): musl libc [musl]; $libcxx [LLVM libc++, libc++abi, libunwind]; Zig's compiler_rt, where the machine needs it [Zig]."
      needed[musl]=1 needed["LLVM libc++, libc++abi, libunwind"]=1 needed[Zig]=1 ;;
    *) describe "$rel" "$(map "$rel")" ;;
  esac
done

if [ -n "${needed[GCC runtime]:-}" ]; then
  section "GCC runtime"
  echo "GCC's runtime libraries and C++ library headers are licensed under the GNU"
  echo "General Public License, version 3, with the GCC Runtime Library Exception,"
  echo "version 3.1, which allows combining them with programs under any licence."
  echo "From /usr/share/doc/gcc-mingw-w64-base/copyright (Debian's gcc-mingw-w64):"
  echo
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/requirements of the license of GCC\.$/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright
  echo
  echo "The GNU General Public License, version 3, which the exception refers to:"
  echo
  cat /usr/share/common-licenses/GPL-3
fi
if [ -n "${needed[mingw-w64]:-}" ]; then
  section "mingw-w64"
  echo "Covers the mingw-w64 runtime and winpthreads that the x86-64 launchdata.exe and"
  echo "host_interpreter.exe hold. Debian's record of their licences"
  echo "(/usr/share/doc/mingw-w64-x86-64-dev/copyright), less the stanzas of what no"
  echo "program here holds (the headers, the tools, other libraries, Debian's"
  echo "packaging):"
  echo
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /^Files:/ && /^Files: *(mingw-w64-headers|mingw-w64-tools|debian|mingw-w64-libraries\/(libmangle|pseh|winstorecompat)|mingw-w64-libraries\/winpthreads\/tests)/ { next }
       { print }' /usr/share/doc/mingw-w64-x86-64-dev/copyright
fi
if [ -n "${needed[mingw-w64 (Zig)]:-}" ]; then
  section "mingw-w64 (Zig)"
  echo "From Zig 0.11.0's lib/libc/mingw/COPYING:"
  echo
  cat "$zig/lib/libc/mingw/COPYING"
fi
if [ -n "${needed[LLVM libc++, libc++abi, libunwind]:-}" ]; then
  section "LLVM libc++, libc++abi, libunwind"
  echo "libc++, libc++abi and libunwind share one licence, the Apache License v2.0"
  echo "with LLVM Exceptions. From Zig 0.11.0's lib/libcxx/LICENSE.TXT (the same as"
  echo "lib/libcxxabi/LICENSE.TXT and lib/libunwind/LICENSE.TXT):"
  echo
  cat "$zig/lib/libcxx/LICENSE.TXT"
  cmp -s "$zig/lib/libcxx/LICENSE.TXT" "$zig/lib/libcxxabi/LICENSE.TXT" || cat "$zig/lib/libcxxabi/LICENSE.TXT"
  cmp -s "$zig/lib/libcxx/LICENSE.TXT" "$zig/lib/libunwind/LICENSE.TXT" || cat "$zig/lib/libunwind/LICENSE.TXT"
fi
if [ -n "${needed[musl]:-}" ]; then
  section "musl"
  echo "From Zig 0.11.0's lib/libc/musl/COPYRIGHT:"
  echo
  cat "$zig/lib/libc/musl/COPYRIGHT"
fi
if [ -n "${needed[Zig]:-}" ]; then
  section "Zig"
  echo "Zig's compiler_rt is part of Zig, under the MIT licence. From Zig 0.11.0's LICENSE:"
  echo
  cat "$zig/LICENSE"
fi
