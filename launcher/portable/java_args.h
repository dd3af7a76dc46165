// The Java launcher's wrapper-flag grammar. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_JAVA_ARGS_H_
#define WHARF_LAUNCHER_PORTABLE_JAVA_ARGS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace wharf::launcher {

/// True if `argument` begins with `prefix`; `value` is then the rest, with
/// one pair of enclosing double quotes removed.
bool MatchFlagPrefix(const std::wstring& argument, const std::wstring& prefix, std::wstring* value);

/// Pieces between separators, read like lines: adjacent separators give an
/// empty piece, a trailing separator none, an empty text no piece at all.
std::vector<std::wstring> SplitPieces(const std::wstring& text, wchar_t separator);

enum class ParseLimitResult { kOk, kNoDigits, kOutOfRange };
/// A decimal number as wcstol reads it (white space, sign, digits, then
/// anything), within the signed 32-bit range.
ParseLimitResult ParseClassPathLimit(const std::wstring& text, int32_t* limit);

/// What the wrapper flags ask of a Java launch.
struct JavaWrapperOptions {
  std::wstring debugger_port;
  std::wstring advice_class;
  std::wstring advice_class_path;
  std::vector<std::wstring> extra_jvm_flags;
  bool use_deploy_jar = false;
  bool print_java_only = false;
  int32_t class_path_limit = 7000;
};

enum class WrapperError { kNone, kInvalidWrappedFlag, kInvalidClassPathLimit };

struct WrapperSplit {
  JavaWrapperOptions options;
  std::vector<std::wstring> program_args;
  WrapperError error = WrapperError::kNone;
  /// The argument the first error names, as its message shows it.
  std::wstring error_argument;
};

/// Splits the launcher's arguments (after the program name) into wrapper
/// flags, taken up to the first other argument or anywhere as
/// "--wrapper_script_flag=FLAG", and the program's arguments. "--debug" takes
/// `default_debug_port` (DEFAULT_JVM_DEBUG_PORT), or 5005 when it is empty.
/// Stops at the first error.
WrapperSplit SplitWrapperArguments(const std::vector<std::wstring>& args,
                                   const std::wstring& default_debug_port);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_JAVA_ARGS_H_
