// Portable code: no system calls.
#include "test/shell_rules.h"

namespace wharf::testing {

std::vector<std::wstring> SplitLikeCrt(const std::wstring& line) {
  std::vector<std::wstring> args;
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    while (i < n && (line[i] == L' ' || line[i] == L'\t')) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != L' ' && line[i] != L'\t'))) {
      size_t slashes = 0;
      while (i < n && line[i] == L'\\') ++slashes, ++i;
      if (i < n && line[i] == L'"') {
        arg.append(slashes / 2, L'\\');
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
        if (i < n && (quoted || (line[i] != L' ' && line[i] != L'\t'))) arg.push_back(line[i++]);
      }
    }
    args.push_back(arg);
  }
  return args;
}

std::vector<std::wstring> SplitLikeMsys(const std::wstring& line) {
  std::vector<std::wstring> words;
  std::wstring word;
  bool in_word = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == L'"') {
      for (++i; i < line.size() && line[i] != L'"'; ++i) {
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
  if (in_word) words.push_back(word);
  return words;
}

bool SplitLikeBash(const std::wstring& command, std::vector<std::wstring>* words) {
  size_t i = 0;
  while (i < command.size()) {
    if (command[i] == L' ') {
      ++i;
      continue;
    }
    if (command[i] != L'"') return false;  // a bare word: subject to expansion
    std::wstring word;
    for (++i; i < command.size() && command[i] != L'"'; ++i) {
      if (command[i] == L'$' || command[i] == L'`') return false;  // expansion
      if (command[i] == L'\\' && i + 1 < command.size() && command[i + 1] == L'\n') {
        ++i;  // a line continuation: both go
        continue;
      }
      if (command[i] == L'\\' && i + 1 < command.size() &&
          std::wstring(L"$`\"\\").find(command[i + 1]) != std::wstring::npos) {
        ++i;
      }
      word.push_back(command[i]);
    }
    if (i >= command.size()) return false;  // unterminated
    ++i;
    if (i < command.size() && command[i] != L' ') return false;
    words->push_back(word);
  }
  return true;
}

}  // namespace wharf::testing
