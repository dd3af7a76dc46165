// Command lines for child processes: Windows argument quoting, the command
// line itself, and the shell-safe command string for bash. Portable code.
#ifndef WHARF_LAUNCHER_COMMAND_LINE_H_
#define WHARF_LAUNCHER_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace wharf::launcher {

/// The longest command line CreateProcessW takes, without its NUL.
constexpr size_t kMaxCommandLineLength = 32766;

/// `argument` in the form the C runtime and CommandLineToArgvW read back.
std::wstring QuoteWindowsArgument(const std::wstring& argument);

/// "\"EXECUTABLE\"" and " ARGUMENT" for each argument, unchanged.
std::wstring BuildCommandLineText(const std::wstring& executable,
                                  const std::vector<std::wstring>& arguments);

/// One word of a bash command string: double-quoted, with \ " $ and `
/// escaped, so bash reads it back literally.
std::wstring QuoteForBash(const std::wstring& word);

/// The bash command string as one argument that the MSYS2 runtime reads back
/// whole: always in double quotes, backslashes doubled, quotes escaped.
std::wstring EscapeForBashCommand(const std::wstring& command);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_COMMAND_LINE_H_
