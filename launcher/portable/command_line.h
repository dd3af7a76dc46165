// Command lines for child processes: Windows argument quoting, the command
// line itself, and the shell-safe command string for bash. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_COMMAND_LINE_H_
#define WHARF_LAUNCHER_PORTABLE_COMMAND_LINE_H_

#include <vector>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/span.h"

namespace wharf::launcher {

/// The longest command line CreateProcessW takes, without its NUL.
constexpr size_t kMaxCommandLineLength = 32766;

/// `argument` in the form the C runtime and CommandLineToArgvW read back.
WString QuoteWindowsArgument(const WString& argument);

/// "\"EXECUTABLE\"" and " ARGUMENT" for each argument, unchanged.
WString BuildCommandLineText(const WString& executable,
                                  const std::vector<WString>& arguments);

/// The command bash runs: the script ($0) with its arguments ($@). The user's
/// text reaches bash as arguments of their own, never as shell code.
constexpr wchar_t kBashRunScript[] = L"\"$0\" \"$@\"";

/// The longest argument, in UTF-8 bytes, that the launcher hands to bash. The
/// MSYS2 runtime passes every quoted argument through its glob routine, whose
/// pattern buffer holds 8,192 characters and silently drops the rest; the
/// margin covers how that buffer counts.
constexpr size_t kMaxBashArgumentBytes = 8000;

/// One argument as the MSYS2 runtime reads it back whole: always in double
/// quotes (it keeps backslashes doubled outside them), "\" and "\"" escaped.
WString EscapeForBashCommand(const WString& word);

/// How bash is to start the script.
enum class BashScriptStart {
  /// By name, through the system ("-c" and kBashRunScript), so that its "#!"
  /// line chooses the interpreter.
  kByName,
  /// As a file bash reads itself ("--" first): MSYS2 counts a script without
  /// "#!" as not executable.
  kAsFileToRead,
};

/// What bash is started with: "-c" and kBashRunScript, or "--", then the
/// script and each user argument, escaped. False if a word is longer than
/// kMaxBashArgumentBytes: then `overlong` is its place (0 the script, N the
/// Nth argument) and `bytes` its length.
bool BuildBashArguments(const WString& script, Span<WString> user_args,
                        BashScriptStart start, std::vector<WString>* arguments, size_t* overlong,
                        size_t* bytes);

/// The bytes of `text` in UTF-8, a lone surrogate counted as the three of
/// U+FFFD that the system's conversion makes of it.
size_t Utf8Length(const WString& text);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_COMMAND_LINE_H_
