// Command lines for child processes: Windows argument quoting, the command
// line itself, and the shell-safe command string for bash. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_COMMAND_LINE_H_
#define WHARF_LAUNCHER_PORTABLE_COMMAND_LINE_H_

#include <string_view>
#include <vector>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/span.h"

namespace wharf::launcher {

/// The longest command line CreateProcessW takes, without its NUL.
constexpr size_t kMaxCommandLineLength = 32766;

/// `argument` in the form the C runtime and CommandLineToArgvW read back.
WString QuoteWindowsArgument(const WString& argument);

/// How a child reads its command line back into words.
enum class Quoting {
  /// The C runtime's and CommandLineToArgvW's reading: QuoteWindowsArgument.
  kWindows,
  /// The MSYS2 runtime's, which bash gets its words from: EscapeForBashCommand.
  kMsys2,
};

/// A child's arguments before they are quoted: the launcher's own options,
/// which stand bare on the command line (bash's "-c" or "--"), then the
/// words, raw as the user, the launch data or the launcher gave them.
struct ChildArguments {
  std::vector<WString> options;
  std::vector<WString> words;
};

/// The arguments as the command line holds them: the options as they are,
/// each word quoted by `quoting`.
std::vector<WString> CommandLineWords(const ChildArguments& arguments, Quoting quoting);

/// "\"PROGRAM\"" and " WORD" for each of CommandLineWords: the one place
/// where arguments become a command line.
WString BuildCommandLine(std::wstring_view program, const ChildArguments& arguments, Quoting quoting);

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

/// What bash is started with, to be quoted by Quoting::kMsys2: the option
/// "-c" and the word kBashRunScript, or the option "--", then the script and
/// each user argument. False if one of those is longer than
/// kMaxBashArgumentBytes: then `overlong` is its place (0 the script, N the
/// Nth argument) and `bytes` its length.
bool BuildBashArguments(const WString& script, Span<WString> user_args,
                        BashScriptStart start, ChildArguments* arguments, size_t* overlong,
                        size_t* bytes);

/// The bytes of `text` in UTF-8, a lone surrogate counted as the three of
/// U+FFFD that the system's conversion makes of it.
size_t Utf8Length(const WString& text);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_COMMAND_LINE_H_
