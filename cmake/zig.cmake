# Cross build with Zig's clang, lld and bundled mingw-w64 / musl, for the
# target ZIG_TARGET (aarch64-windows-gnu, x86_64-windows-gnu or
# aarch64-linux-musl). ZIG names the zig executable (tools/common.sh installs
# it into the build tree). The compiler is reached through small wrapper
# scripts, since CMake takes one program as the compiler.
if(NOT ZIG OR NOT ZIG_TARGET)
  message(FATAL_ERROR "cmake/zig.cmake needs -DZIG=<zig executable> -DZIG_TARGET=<triple>")
endif()
# try_compile projects read this file again: they need the two as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIG ZIG_TARGET)
set(WHARF_ZIG ON)
set(_wrappers ${CMAKE_CURRENT_BINARY_DIR}/zig-wrappers)
file(MAKE_DIRECTORY ${_wrappers})
foreach(tool cc c++ ar ranlib)
  string(REPLACE "+" "x" name ${tool})
  if(tool STREQUAL "ar" OR tool STREQUAL "ranlib")
    file(WRITE ${_wrappers}/zig-${name} "#!/bin/sh\nexec \"${ZIG}\" ${tool} \"$@\"\n")
  else()
    file(WRITE ${_wrappers}/zig-${name} "#!/bin/sh\nexec \"${ZIG}\" ${tool} -target ${ZIG_TARGET} \"$@\"\n")
  endif()
  file(CHMOD ${_wrappers}/zig-${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_C_COMPILER ${_wrappers}/zig-cc)
set(CMAKE_CXX_COMPILER ${_wrappers}/zig-cxx)
set(CMAKE_AR ${_wrappers}/zig-ar CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${_wrappers}/zig-ranlib CACHE FILEPATH "" FORCE)
if(ZIG_TARGET MATCHES "windows")
  set(CMAKE_SYSTEM_NAME Windows)
  string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${ZIG_TARGET})
  # llvm-windres writes the version resource as a COFF object of the target.
  set(CMAKE_RC_COMPILER llvm-windres-14)
  string(REPLACE "-windows-gnu" "-w64-mingw32" _rc_target ${ZIG_TARGET})
  get_filename_component(_zig_dir ${ZIG} DIRECTORY)
  set(CMAKE_RC_FLAGS "--target=${_rc_target} -I ${_zig_dir}/lib/libc/include/any-windows-any"
      CACHE STRING "" FORCE)
  set(CMAKE_RC_OUTPUT_EXTENSION .obj)
else()
  set(CMAKE_SYSTEM_NAME Linux)
  string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${ZIG_TARGET})
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR}-static)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
