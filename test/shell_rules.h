// Reference readers of command lines, written from the documented rules, to
// check what the launcher builds: the Microsoft C runtime's argument
// splitting, the MSYS2 runtime's, and bash's double quotes. Portable code.
#ifndef WHARF_TEST_SHELL_RULES_H_
#define WHARF_TEST_SHELL_RULES_H_

#include <string>
#include <vector>

namespace wharf::testing {

/// Arguments as the Microsoft C runtime splits a command line (the program
/// name first, read by the same rules here).
std::vector<std::wstring> SplitLikeCrt(const std::wstring& line);

/// Words as the MSYS2 runtime splits a command line (quoted words only: no
/// globbing or @file reading here).
std::vector<std::wstring> SplitLikeMsys(const std::wstring& line);

/// The words of a command string of double-quoted words as bash reads them;
/// false if any word is bare or anything would be expanded or run.
bool SplitLikeBash(const std::wstring& command, std::vector<std::wstring>* words);

}  // namespace wharf::testing

#endif  // WHARF_TEST_SHELL_RULES_H_
