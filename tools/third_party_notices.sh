#!/usr/bin/env bash
# Writes the THIRD-PARTY-NOTICES of one release archive on standard output:
# what each of its programs is linked with (as the linkers' maps of these
# builds show it: -Wl,-Map for GCC's ld, /map: in LINK for Zig's lld-link, and
# the symbols of the static Linux launchdata), under which licence, and the
# notice texts, taken from the Debian packages' copyright files and the Zig
# package's licence files of the toolchains that built them.
#   third_party_notices.sh ARCHIVE_DIR ZIG_HOME
set -euo pipefail
dir="$1" zig="$2"
declare -A needed=()
section() { printf '\n%s\n%s\n\n' "$1" "$(printf '%*s' "${#1}" '' | tr ' ' '=')"; }

# What a file holds, by the machine and the toolchain that built it.
x86_64_launcher="the mingw-w64 import libraries of kernel32.dll and msvcrt.dll [mingw-w64]; code of GCC's C++ library headers, compiled into the program [GCC runtime]"
x86_64_launchdata="the mingw-w64 runtime (crt2u.o, libmingw32, libmingwex, libmoldname, import libraries) and winpthreads (libpthread) [mingw-w64]; GCC's libstdc++, libgcc, libgcc_eh, crtbegin.o and crtend.o [GCC runtime]"
arm64_launcher="the mingw-w64 import libraries of kernel32.dll and msvcrt.dll, as Zig ships them [mingw-w64 (Zig)]; code of libc++'s headers, compiled into the program [LLVM libc++, libc++abi, libunwind]"
arm64_launchdata="the mingw-w64 runtime (crt2.obj, mingwex, import libraries), as Zig ships it [mingw-w64 (Zig)]; libc++, libc++abi and libunwind [LLVM libc++, libc++abi, libunwind]; Zig's compiler_rt [Zig]"
linux_launchdata="musl libc [musl]; libc++, libc++abi and libunwind [LLVM libc++, libc++abi, libunwind]; Zig's compiler_rt, where the machine needs it [Zig]"

describe() {  # FILE TEXT: one entry of the list, and the notices it names
  printf -- '- %s: %s\n' "$1" "$2"
  local name
  while read -r name; do needed["$name"]=1; done < <(grep -o '\[[^]]*\]' <<<"$2" | tr -d '[]')
}

echo "Third-party notices for $(basename "$dir")"
echo
echo "The programs of this archive hold code of others, linked statically. This"
echo "lists what each holds and under which licence; the notices follow. The"
echo "runfiles readers in lib/ and the documents are the project's own (NOTICE)."
echo
for f in "$dir"/bin/* "$dir"/windows/*/*; do
  [ -f "$f" ] || continue
  rel="${f#"$dir"/}"
  case "$rel" in
    windows/x86_64/launchdata.exe | windows/x86_64/host_interpreter.exe) describe "$rel (x86-64 Windows, GCC 12 and mingw-w64 of Debian 12)" "$x86_64_launchdata" ;;
    windows/x86_64/*.exe) describe "$rel (x86-64 Windows, GCC 12 and mingw-w64 of Debian 12)" "$x86_64_launcher" ;;
    windows/arm64/launchdata.exe | windows/arm64/host_interpreter.exe) describe "$rel (ARM64 Windows, Zig 0.11.0)" "$arm64_launchdata" ;;
    windows/arm64/*.exe) describe "$rel (ARM64 Windows, Zig 0.11.0)" "$arm64_launcher" ;;
    bin/launchdata.exe)
      case "$(basename "$dir")" in
        *-windows-x86_64) describe "$rel (x86-64 Windows, GCC 12 and mingw-w64 of Debian 12)" "$x86_64_launchdata" ;;
        *) describe "$rel (ARM64 Windows, Zig 0.11.0)" "$arm64_launchdata" ;;
      esac ;;
    bin/launchdata) describe "$rel (Linux, static, Zig 0.11.0 and its musl)" "$linux_launchdata" ;;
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
  echo "The GNU General Public License, version 3 (/usr/share/common-licenses/GPL-3):"
  echo
  cat /usr/share/common-licenses/GPL-3
fi
if [ -n "${needed[mingw-w64]:-}" ]; then
  section "mingw-w64"
  echo "From /usr/share/doc/mingw-w64-x86-64-dev/copyright (Debian's mingw-w64):"
  echo
  cat /usr/share/doc/mingw-w64-x86-64-dev/copyright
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
