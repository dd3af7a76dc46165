// Portable code: no system calls.
#include "launcher/portable/command_line.h"

#include <cstdint>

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

std::wstring EscapeForBashCommand(const std::wstring& word) {
  std::wstring out = L"\"";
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

bool BuildBashArguments(const std::wstring& script, const std::vector<std::wstring>& user_args,
                        std::vector<std::wstring>* arguments, size_t* overlong, size_t* bytes) {
  std::vector<std::wstring> words = {L"-c", EscapeForBashCommand(kBashRunScript)};
  for (size_t i = 0; i <= user_args.size(); ++i) {
    const std::wstring& word = i == 0 ? script : user_args[i - 1];
    const size_t length = Utf8Length(word);
    if (length > kMaxBashArgumentBytes) {
      *overlong = i;
      *bytes = length;
      return false;
    }
    words.push_back(EscapeForBashCommand(word));
  }
  *arguments = std::move(words);
  return true;
}

size_t Utf8Length(const std::wstring& text) {
  size_t bytes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t c = static_cast<uint32_t>(text[i]);
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      bytes += 4;  // a surrogate pair
      ++i;
    } else {
      bytes += c > 0xFFFF ? 4 : 3;  // wide text is UTF-32 on Linux
    }
  }
  return bytes;
}

}  // namespace wharf::launcher
