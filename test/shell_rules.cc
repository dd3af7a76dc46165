// Portable code: no system calls.
#include "test/shell_rules.h"

namespace wharf::testing {

// Arguments that are hard to pass through a Windows command line.
const std::vector<cobalt_util::WString>& HardArguments() {
  static const std::vector<cobalt_util::WString> kArgs = {
      L"",          L"plain",        L"two words",     L"\"",         L"a\"b",
      L"a\\\"b",    L"a\\\\\"b",     L"trail\\",       L"trail\\\\",  L"sp trail\\",
      L"sp \\\\",   L"tab\there",    L"\t",            L"c:\\dir\\",  L"\\\\server\\share",
      L"caf\u00e9", L"\U0001F600 x", L"\"quoted\"",    L"'single'",   L"a b\"c\\",
      L"$HOME",     L"*",            L"a;b",           L"$(x)",       L"`x`",
      L"~",         L"{a,b}",        L"@file",         L"line\nbreak", L"it's",
      L"back\\slash", L"%PATH%",     L"^&|<>",
  };
  return kArgs;
}


// Each pass of the outer loop skips blanks and reads one argument. The argument is pushed even
// when it is empty, so a bare pair of quotes yields an empty string, while blanks at the end of
// the line yield nothing.
std::vector<cobalt_util::WString> SplitLikeCrt(std::wstring_view line) {
  std::vector<cobalt_util::WString> args;
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    while (i < n && (line[i] == L' ' || line[i] == L'\t')) ++i;
    if (i >= n) break;
    cobalt_util::WString arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != L' ' && line[i] != L'\t'))) {
      size_t slashes = 0;
      while (i < n && line[i] == L'\\') ++slashes, ++i;
      if (i < n && line[i] == L'"') {
        arg.append(slashes / 2, L'\\');
        // Backslashes count in pairs only before a quote. With three of them and a quote, 3 / 2 =
        // 1 backslash is kept and the odd one makes the quote literal; with two, one is kept and
        // the quote opens or closes a quoted part.
        if (slashes % 2 == 1) {
          arg.push_back(L'"');
        } else if (quoted && i + 1 < n && line[i + 1] == L'"') {
          arg.push_back(L'"');  // "" inside quotes: a literal quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(slashes, L'\\');
        // The end and blank checks are repeated because the run of backslashes may have moved i to
        // either; an unquoted blank must stay for the outer loop to end the argument.
        if (i < n && (quoted || (line[i] != L' ' && line[i] != L'\t'))) arg.push_back(line[i++]);
      }
    }
    args.push_back(arg);
  }
  return args;
}

std::vector<cobalt_util::WString> SplitLikeMsys(std::wstring_view line) {
  std::vector<cobalt_util::WString> words;
  cobalt_util::WString word;
  bool in_word = false;
  bool globbed = false;
  const auto end_word = [&] {
    // The glob routine copies the word into its pattern buffer and drops
    // what does not fit; a pattern that matches nothing comes back as it is.
    if (globbed && word.size() > kMsysGlobBufferLength - 1) word.resize(kMsysGlobBufferLength - 1);
    words.push_back(word);
    word.clear();
    in_word = globbed = false;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') {
      if (in_word) end_word();
      continue;
    }
    // This must come before in_word is set: a tilde counts only as the first character of a word.
    if (!in_word && c == L'~') globbed = true;
    if (cobalt_util::WString(L"?*[\"'(){}").find(c) != cobalt_util::WString::npos) globbed = true;
    // Set before the quotes are read, so that an empty quoted word is still pushed.
    in_word = true;
    if (c == L'"') {
      for (++i; i < line.size() && line[i] != L'"'; ++i) {
        // Inside double quotes a backslash escapes only a backslash or a quote; before other
        // characters it stays, as in "c:\dir".
        if (line[i] == L'\\' && i + 1 < line.size() && (line[i + 1] == L'\\' || line[i + 1] == L'"')) {
          ++i;
        }
        word.push_back(line[i]);
      }
    } else if (c == L'\'') {
      for (++i; i < line.size() && line[i] != L'\''; ++i) word.push_back(line[i]);
    } else {
      word.push_back(c);
    }
  }
  if (in_word) end_word();
  return words;
}

}  // namespace wharf::testing
