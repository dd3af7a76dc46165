// The Java launcher's wrapper-flag grammar and the JVM's argument list.
// Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_JAVA_ARGS_H_
#define WHARF_LAUNCHER_PORTABLE_JAVA_ARGS_H_

#include <cstdint>
#include <string_view>
#include <vector>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/span.h"

namespace wharf::launcher {

/// True if `argument` begins with `prefix`; `value` is then the rest, with
/// one pair of enclosing double quotes removed.
bool MatchFlagPrefix(const WString& argument, std::wstring_view prefix, WString* value);

/// Pieces between separators, read like lines: adjacent separators give an
/// empty piece, a trailing separator none, an empty text no piece at all.
std::vector<WString> SplitPieces(std::wstring_view text, wchar_t separator);

enum class ParseLimitResult { kOk, kNoDigits, kOutOfRange };
/// A decimal number as wcstol reads it (white space, sign, digits, then
/// anything), within the signed 32-bit range.
ParseLimitResult ParseClassPathLimit(const WString& text, int32_t* limit);

/// What the wrapper flags ask of a Java launch.
struct JavaWrapperOptions {
  WString debugger_port;
  WString advice_class;
  WString advice_class_path;
  std::vector<WString> extra_jvm_flags;
  bool use_deploy_jar = false;
  bool print_java_only = false;
  int32_t class_path_limit = 7000;
};

enum class WrapperError { kNone, kInvalidWrappedFlag, kInvalidClassPathLimit };

struct WrapperSplit {
  JavaWrapperOptions options;
  std::vector<WString> program_args;
  WrapperError error = WrapperError::kNone;
  /// The argument the first error names, as its message shows it.
  WString error_argument;
};

/// Splits the launcher's arguments (after the program name) into wrapper
/// flags, taken up to the first other argument or anywhere as
/// "--wrapper_script_flag=FLAG", and the program's arguments. "--debug" takes
/// `default_debug_port` (DEFAULT_JVM_DEBUG_PORT), or 5005 when it is empty.
/// Stops at the first error.
WrapperSplit SplitWrapperArguments(Span<WString> args,
                                   const WString& default_debug_port);

/// What a JVM's arguments are made of besides the wrapper flags: the
/// launch data's and the environment's, as read (empty when unset).
struct JvmInputs {
  WString class_path;               // the "-classpath" value: entries or a jar
  WString jvm_flags_env;            // JVM_FLAGS: flags separated by spaces
  WString jvm_flags;                // launch data jvm_flags: separated by tabs
  WString debug_suspend;            // DEFAULT_JVM_DEBUG_SUSPEND ("y" when empty)
  bool persistent_test_runner = false;   // PERSISTENT_TEST_RUNNER is "true"
  WString tmpdir;                   // TEST_TMPDIR, if it names a directory
  WString start_class;              // launch data java_start_class
};

/// The pieces of `text` between `separator`s, empty ones left out: an empty
/// class-path element or JVM argument means something else to the JVM (the
/// working directory, the main class).
void AppendNonEmptyPieces(std::wstring_view text, wchar_t separator, std::vector<WString>* out);
/// The same for UTF-8 text, as views into it: the launch data's class path,
/// whose entries stay UTF-8 until they are looked up.
std::vector<std::string_view> NonEmptyPiecesOf(std::string_view text, char separator);

/// The entries joined with ";" between them.
WString JoinClassPath(const std::vector<WString>& entries);

/// True if a class path of `length` characters is past `limit` and goes into
/// a classpath jar (compared as unsigned 64-bit numbers: a negative limit
/// never makes a jar).
bool NeedsClasspathJar(size_t length, int32_t limit);

/// The JVM's arguments, unquoted, in order: "-classpath" and the class path,
/// the debugger agent, JVM_FLAGS, jvm_flags, the temporary directory, the
/// wrapper's JVM flags, the advice class, the start class, the program's
/// arguments. No empty JVM flag is among them.
std::vector<WString> PlanJvmArguments(const JavaWrapperOptions& options, const JvmInputs& inputs,
                                           const std::vector<WString>& program_args);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_JAVA_ARGS_H_
