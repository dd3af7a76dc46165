// Portable code: no system calls.
#include "launcher/portable/java_args.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

bool MatchFlagPrefix(const WString& argument, std::wstring_view prefix, WString* value) {
  if (argument.size() < prefix.size() || argument.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  std::wstring_view rest = argument.substr(prefix.size());
  if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') rest = rest.substr(1, rest.size() - 2);
  *value = rest;
  return true;
}

namespace {

// Appends the pieces of `text` between separators (an empty one too, if
// `keep_empty`) to `out`, as `Piece`s; a separator at the end ends the last
// piece.
template <typename Piece, typename Char>
void AppendPieces(std::basic_string_view<Char> text, Char separator, bool keep_empty, std::vector<Piece>* out) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == text.npos) end = text.size();
    if (keep_empty || end > start) out->push_back(Piece(text.substr(start, end - start)));
    start = end + 1;
  }
}

}  // namespace

std::vector<WString> SplitPieces(std::wstring_view text, wchar_t separator) {
  std::vector<WString> pieces;
  AppendPieces(text, separator, true, &pieces);
  return pieces;
}

// `limit` is written on kOk alone, so a caller's default survives a bad text.
ParseLimitResult ParseClassPathLimit(const WString& text, int32_t* limit) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
  bool negative = false;
  // One sign at most, directly before the digits: " + 1" has no digits by this rule.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return ParseLimitResult::kNoDigits;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Checking after each digit keeps `value` small enough that the next multiplication by ten
    // cannot overflow, however long the text. The bound is one above INT32_MAX because -2147483648
    // is valid; the check after the loop turns away the positive 2147483648.
    if (value > 2147483648LL) return ParseLimitResult::kOutOfRange;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return ParseLimitResult::kOutOfRange;
  *limit = static_cast<int32_t>(value);
  return ParseLimitResult::kOk;
}

namespace {

// Applies `argument` if it is a wrapper flag; false if it is none.
bool ApplyWrapperFlag(const WString& argument, const WString& default_debug_port,
                      WrapperSplit* split) {
  JavaWrapperOptions& o = split->options;
  WString value;
  if (argument == L"--debug") {
    o.debugger_port = default_debug_port.empty() ? L"5005" : default_debug_port;
  } else if (MatchFlagPrefix(argument, L"--debug=", &value)) {
    o.debugger_port = value;
  } else if (MatchFlagPrefix(argument, L"--main_advice=", &value)) {
    o.advice_class = value;
  } else if (MatchFlagPrefix(argument, L"--main_advice_classpath=", &value)) {
    o.advice_class_path = value;
  } else if (MatchFlagPrefix(argument, L"--jvm_flag=", &value)) {
    o.extra_jvm_flags.push_back(value);
  } else if (MatchFlagPrefix(argument, L"--jvm_flags=", &value)) {
    AppendPieces(std::wstring_view(value), L' ', true, &o.extra_jvm_flags);
  } else if (argument == L"--singlejar") {
    o.use_deploy_jar = true;
  } else if (argument == L"--print_javabin") {
    o.print_java_only = true;
  } else if (MatchFlagPrefix(argument, L"--classpath_limit=", &value)) {
    if (ParseClassPathLimit(value, &o.class_path_limit) != ParseLimitResult::kOk) {
      split->error = WrapperError::kInvalidClassPathLimit;
      split->error_argument = argument;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

WrapperSplit SplitWrapperArguments(Span<WString> args,
                                   const WString& default_debug_port) {
  WrapperSplit split;
  for (const WString& arg : args) {
    WString wrapped;
    // Tested first, so that a wrapped flag works even after the program's arguments have begun. It
    // is unwrapped once: a wrapped flag inside another is unknown to ApplyWrapperFlag and becomes
    // an error.
    if (MatchFlagPrefix(arg, L"--wrapper_script_flag=", &wrapped)) {
      if (!ApplyWrapperFlag(wrapped, default_debug_port, &split)) {
        split.error = WrapperError::kInvalidWrappedFlag;
        split.error_argument = arg;
      }
    } else if (!split.program_args.empty() || !ApplyWrapperFlag(arg, default_debug_port, &split)) {
      // The first argument that is no wrapper flag lands here and makes the list non-empty, which
      // ends the search for bare flags.
      split.program_args.push_back(arg);
    }
    // Leaving at once keeps a later error from replacing this one.
    if (split.error != WrapperError::kNone) break;
  }
  return split;
}

void AppendNonEmptyPieces(std::wstring_view text, wchar_t separator, std::vector<WString>* out) {
  AppendPieces(text, separator, false, out);
}

std::vector<std::string_view> NonEmptyPiecesOf(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  AppendPieces(text, separator, false, &pieces);
  return pieces;
}

WString JoinClassPath(const std::vector<WString>& entries) {
  WString text;
  for (const WString& entry : entries) {
    // Asking whether there is text yet keeps a ";" from leading the result.
    if (!text.empty()) text += L';';
    text += entry;
  }
  return text;
}

bool NeedsClasspathJar(size_t length, int32_t limit) {
  // Widening the limit with its sign turns -1 into the largest 64-bit number, which no length
  // exceeds. A length equal to the limit makes no jar: 7,000 passes at 7,000, 7,001 does not.
  return static_cast<uint64_t>(length) > static_cast<uint64_t>(static_cast<int64_t>(limit));
}

std::vector<WString> PlanJvmArguments(const JavaWrapperOptions& options, const JvmInputs& inputs,
                                           const std::vector<WString>& program_args) {
  std::vector<WString> args;
  args.push_back(L"-classpath");
  args.push_back(inputs.class_path);
  // The port alone switches the agent on; the suspend setting and the test-runner flag have no
  // effect without it.
  if (!options.debugger_port.empty()) {
    WString agent = L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=" +
                         (inputs.debug_suspend.empty() ? WString(L"y") : inputs.debug_suspend) +
                         L",address=" + options.debugger_port;
    if (inputs.persistent_test_runner) agent += L",quiet=y";
    args.push_back(std::move(agent));
  }
  AppendNonEmptyPieces(inputs.jvm_flags_env, L' ', &args);
  AppendNonEmptyPieces(inputs.jvm_flags, L'\t', &args);
  if (!inputs.tmpdir.empty()) args.push_back(L"-Djava.io.tmpdir=" + inputs.tmpdir);
  // These come after the flags of the environment and the launch data, so where the JVM lets the
  // last of two equal options win, the command line prevails.
  for (const WString& flag : options.extra_jvm_flags) {
    if (!flag.empty()) args.push_back(flag);
  }
  // The JVM runs the first class named. With an advice class that is the advice, and the start
  // class becomes its first argument.
  if (!options.advice_class.empty()) args.push_back(options.advice_class);
  args.push_back(inputs.start_class);
  // Unlike JVM flags, empty program arguments are kept, since they now stand after the class name.
  for (const WString& arg : program_args) args.push_back(arg);
  return args;
}

}  // namespace wharf::launcher
