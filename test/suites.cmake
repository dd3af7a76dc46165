# Every test source of the tree, registered once, by the kind of suite that
# runs it. Each build's test directory takes the lists of the suites it
# builds, so that a source registered here runs everywhere its kind runs:
#   PORTABLE  the portable code's tests: natively (test/native: also under
#             both compilers' sanitizers, and for ARM64 Linux under qemu) and
#             under Wine (test/: unit_tests)
#   WINDOWS   the Win32 shell's tests: under Wine (unit_tests)
#   E2E       end-to-end tests: under Wine (test/: e2e_tests) and under arm64
#             Wine (test/arm64)
#   CONSOLE   tests that need a console: as E2E, each in one console run
#   NATIVE    tests of the Linux launchdata and the bash start: natively
#   OWN       a test program of its own, with options of its own, set up
#             where its comment says (test/native/CMakeLists.txt)
# Configuring fails when a *_test.cc of the tree is not registered here, and
# when a test script or test class (*_test.sh, *_test.py, *Test.java) is not
# registered with what runs it, or that no longer names it.
include_guard(GLOBAL)
set(WHARF_TREE ${CMAKE_CURRENT_LIST_DIR}/..)

# wharf_test_sources(KIND FILE...): registers FILEs (paths from the tree's
# root) for the suites of KIND.
function(wharf_test_sources kind)
  foreach(file ${ARGN})
    set_property(GLOBAL APPEND PROPERTY WHARF_${kind}_TESTS ${WHARF_TREE}/${file})
    set_property(GLOBAL APPEND PROPERTY WHARF_ALL_TESTS ${WHARF_TREE}/${file})
  endforeach()
endfunction()

# wharf_tests_of(KIND VAR): the sources of KIND's suites, in VAR.
function(wharf_tests_of kind var)
  get_property(files GLOBAL PROPERTY WHARF_${kind}_TESTS)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

wharf_test_sources(PORTABLE
  src/main/cpp/util/portable/utf8_test.cc
  src/main/cpp/util/portable/owned_string_test.cc
  src/main/cpp/util/portable/span_test.cc
  src/main/cpp/util/portable/zstring_view_test.cc
  src/main/cpp/util/portable/grow_buffer_test.cc
  src/main/cpp/util/portable/path_windows_test.cc
  src/main/cpp/util/portable/name_index_test.cc
  launcher/portable/message_format_test.cc
  launcher/portable/launch_data_test.cc
  launcher/portable/path_util_test.cc
  launcher/portable/runfile_map_test.cc
  launcher/portable/java_args_test.cc
  launcher/portable/command_line_test.cc
  launcher/portable/classpath_jar_test.cc
  launcher/portable/supervision_test.cc
)
wharf_test_sources(WINDOWS
  src/main/cpp/util/strings_test.cc
  src/main/cpp/util/logging_test.cc
  src/main/cpp/util/file_windows_test.cc
  src/main/native/windows/file_test.cc
  launcher/messages_test.cc
  launcher/files_test.cc
  launcher/environment_test.cc
  launcher/random_values_test.cc
  launcher/command_line_windows_test.cc
  launcher/entry_test.cc
  launcher/launcher_test.cc
  launcher/run_directory_test.cc
  launcher/process_test.cc
  launcher/windowed_test.cc
  fuzz/corpus_replay_test.cc
)
wharf_test_sources(E2E
  test/entry_e2e_test.cc
  test/runfiles_e2e_test.cc
  test/python_e2e_test.cc
  test/bash_e2e_test.cc
  test/java_e2e_test.cc
  test/supervision_e2e_test.cc
  test/bad_input_e2e_test.cc
  test/launchdata_exe_e2e_test.cc
  test/runfiles_cases_e2e_test.cc
  test/real_windows_e2e_test.cc
  test/release_gates_test.cc
)
wharf_test_sources(CONSOLE test/console_e2e_test.cc)
wharf_test_sources(NATIVE test/native/launchdata_test.cc test/native/bash_start_test.cc)
wharf_test_sources(OWN
  test/native/corpus_replay_test.cc  # the seed corpora, in portable_tests
  test/native/manifest_size_test.cc  # a MANIFEST past 4 GiB: natively only
  toolchain/memory_functions_test.cc  # the launchers' memcpy and kin
)

file(GLOB_RECURSE tree_tests RELATIVE ${WHARF_TREE}
     ${WHARF_TREE}/launcher/*_test.cc ${WHARF_TREE}/src/*_test.cc ${WHARF_TREE}/toolchain/*_test.cc
     ${WHARF_TREE}/test/*_test.cc ${WHARF_TREE}/fuzz/*_test.cc ${WHARF_TREE}/tools/*_test.cc)
get_property(registered GLOBAL PROPERTY WHARF_ALL_TESTS)
foreach(file ${tree_tests})
  if(NOT ${WHARF_TREE}/${file} IN_LIST registered)
    message(FATAL_ERROR "${file} is registered for no suite: add it to test/suites.cmake")
  endif()
endforeach()

# wharf_test_scripts(RUNNER FILE...): registers test scripts and test classes
# (paths from the tree's root) with the file that runs them (a CMakeLists.txt
# whose add_test names them, tools/test.sh, or another test script).
function(wharf_test_scripts runner)
  foreach(file ${ARGN})
    set_property(GLOBAL APPEND PROPERTY WHARF_TEST_SCRIPTS ${file})
    set_property(GLOBAL PROPERTY WHARF_RUNNER_OF_${file} ${runner})
  endforeach()
endfunction()

wharf_test_scripts(test/native/CMakeLists.txt
  lib/bash/runfiles_test.sh
  lib/python/wharf_runfiles_test.py
  test/native/failed_build_test.sh
  test/native/java_runfiles_test.sh
  test/native/layers_test.sh
  test/native/memory_functions_ir_test.sh
  test/native/python_package_test.sh
  test/native/reader_names_test.sh
  test/native/registration_test.sh
  test/native/windows_suite_test.sh
  test/release_test.sh
)
wharf_test_scripts(test/CMakeLists.txt
  test/dll_load_test.sh
  test/jvm_jar_test.sh
  test/planted_dll_test.sh
  test/runfiles_readers_e2e_test.sh
  test/signing_test.sh
  test/windowed_test.sh
)
wharf_test_scripts(tools/test.sh test/arm64_e2e_test.sh test/kit_test.sh)
wharf_test_scripts(test/release_test.sh test/docs_test.sh)
wharf_test_scripts(test/native/java_runfiles_test.sh lib/java/test/wharf/runfiles/RunfilesTest.java)

file(GLOB_RECURSE tree_scripts RELATIVE ${WHARF_TREE}
     ${WHARF_TREE}/test/*_test.sh ${WHARF_TREE}/lib/*_test.sh ${WHARF_TREE}/tools/*_test.sh
     ${WHARF_TREE}/test/*_test.py ${WHARF_TREE}/lib/*_test.py ${WHARF_TREE}/tools/*_test.py
     ${WHARF_TREE}/test/*Test.java ${WHARF_TREE}/lib/*Test.java)
get_property(registered_scripts GLOBAL PROPERTY WHARF_TEST_SCRIPTS)
foreach(file ${tree_scripts})
  if(NOT file IN_LIST registered_scripts)
    message(FATAL_ERROR "${file} is registered with nothing that runs it: add it to test/suites.cmake")
  endif()
endforeach()
foreach(file ${registered_scripts})
  get_property(runner GLOBAL PROPERTY WHARF_RUNNER_OF_${file})
  get_filename_component(name ${file} NAME_WE)
  file(READ ${WHARF_TREE}/${runner} runner_text)
  string(FIND "${runner_text}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} is registered as run by ${runner}, which does not name it")
  endif()
endforeach()
