// Portable code: no system calls.
#include "launcher/command_line.h"

namespace wharf::launcher {

std::wstring QuoteWindowsArgument(const std::wstring& argument) {
  if (argument.empty()) return L"\"\"";
  // A tab splits arguments for the C runtime and CommandLineToArgvW just as
  // a space does, so it needs quoting too.
  if (argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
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

std::wstring BuildCommandLineText(const std::wstring& executable,
                                  const std::vector<std::wstring>& arguments) {
  std::wstring line = L"\"" + executable + L"\"";
  for (const std::wstring& argument : arguments) {
    line.push_back(L' ');
    line += argument;
  }
  return line;
}

std::wstring QuoteForBash(const std::wstring& word) {
  std::wstring out = L"\"";
  for (wchar_t c : word) {
    if (c == L'\\' || c == L'"' || c == L'$' || c == L'`') out.push_back(L'\\');
    out.push_back(c);
  }
  out.push_back(L'"');
  return out;
}

std::wstring EscapeForBashCommand(const std::wstring& command) {
  // The MSYS2 runtime keeps backslashes doubled outside quotes, so the
  // string is quoted even when it has no space.
  std::wstring out = L"\"";
  for (wchar_t c : command) {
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

}  // namespace wharf::launcher
