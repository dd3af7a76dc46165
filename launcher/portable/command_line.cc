// Portable code: no system calls.
#include "launcher/portable/command_line.h"

#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

WString QuoteWindowsArgument(const WString& argument) {
  // Without the quotes an empty argument would vanish from the command line and shift those after
  // it.
  if (argument.empty()) return L"\"\"";
  // A tab splits arguments for the C runtime and CommandLineToArgvW just as
  // a space does, so it needs quoting too.
  if (argument.find_first_of(L" \t\"") == WString::npos) return argument;
  WString out = L"\"";
  // Backslashes are held back until the next character shows whether they precede a quote;
  // elsewhere they are literal and stay single.
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // One backslash before a quote becomes three: two for itself, one to escape the quote.
      out.append(2 * backslashes + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, L'\\');
  out.push_back(L'"');
  return out;
}

// Doubles every backslash, unlike QuoteWindowsArgument, and always adds quotes.
WString EscapeForBashCommand(const WString& word) {
  WString out = L"\"";
  for (wchar_t c : word) {
    if (c == L'\\') {
      out += L"\\\\";
    } else if (c == L'"') {
      out += L"\\\"";
    } else {
      out.push_back(c);
    }
  }
  out.push_back(L'"');
  return out;
}

std::vector<WString> CommandLineWords(const ChildArguments& arguments, Quoting quoting) {
  std::vector<WString> words = arguments.options;
  for (const WString& word : arguments.words) {
    words.push_back(quoting == Quoting::kWindows ? QuoteWindowsArgument(word) : EscapeForBashCommand(word));
  }
  return words;
}

WString BuildCommandLine(std::wstring_view program, const ChildArguments& arguments, Quoting quoting) {
  WString line = L"\"" + WString(program) + L"\"";
  for (const WString& word : CommandLineWords(arguments, quoting)) {
    line.push_back(L' ');
    line += word;
  }
  return line;
}

bool BuildBashArguments(const WString& script, Span<WString> user_args,
                        BashScriptStart start, ChildArguments* arguments, size_t* overlong,
                        size_t* bytes) {
  ChildArguments bash;
  if (start == BashScriptStart::kByName) {
    bash.options.push_back(L"-c");
    bash.words.push_back(kBashRunScript);
  } else {
    bash.options.push_back(L"--");
  }
  for (size_t i = 0; i <= user_args.size(); ++i) {
    const WString& word = i == 0 ? script : user_args[i - 1];
    const size_t length = Utf8Length(word);
    if (length > kMaxBashArgumentBytes) {
      *overlong = i;
      *bytes = length;
      return false;
    }
    bash.words.push_back(word);
  }
  *arguments = std::move(bash);
  return true;
}

size_t Utf8Length(const WString& text) { return cobalt_util::WideToUtf8(text).size(); }

}  // namespace wharf::launcher
