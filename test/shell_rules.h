// Reference readers of command lines, written from the documented rules, to
// check what the launcher builds: the Microsoft C runtime's argument
// splitting, the MSYS2 runtime's, and bash's double quotes. Portable code.
#ifndef WHARF_TEST_SHELL_RULES_H_
#define WHARF_TEST_SHELL_RULES_H_

#include <string>
#include <vector>

#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::testing {

/// Arguments that are hard to pass through a Windows command line: quotes,
/// backslashes, white space, shell and glob characters, non-ASCII.
const std::vector<cobalt_util::WString>& HardArguments();

/// Arguments as the Microsoft C runtime splits a command line (the program
/// name first, read by the same rules here).
std::vector<cobalt_util::WString> SplitLikeCrt(std::wstring_view line);

/// The characters of MSYS2's glob pattern buffer, its end marker included.
constexpr size_t kMsysGlobBufferLength = 8192;

/// Words as the MSYS2 runtime splits a command line, quoted words and plain
/// ones, with the glob step's buffer: a word that holds a quote or a glob
/// character, or starts with "~", keeps only what the buffer holds (patterns
/// are taken to match no file; no @file reading here).
std::vector<cobalt_util::WString> SplitLikeMsys(std::wstring_view line);

}  // namespace wharf::testing

#endif  // WHARF_TEST_SHELL_RULES_H_
