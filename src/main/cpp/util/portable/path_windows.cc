// Portable code: no system calls.
#include "src/main/cpp/util/portable/path_windows.h"

#include <string_view>
#include <vector>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }
// A drive letter is "A"-"Z" or "a"-"z": the C runtime's iswalpha also takes
// "é" or "Ж", which no drive is named by.
bool IsDriveLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool StartsWithNulLetters(const WString& p) {
  return p.size() >= 3 && (p[0] == L'N' || p[0] == L'n') &&
         (p[1] == L'U' || p[1] == L'u') && (p[2] == L'L' || p[2] == L'l');
}
bool IsDriveRootAt(const WString& p, size_t i) {
  return p.size() >= i + 3 && IsDriveLetter(p[i]) && p[i + 1] == L':' && IsSeparator(p[i + 2]);
}
}  // namespace

bool EndsWith(const WString& text, std::wstring_view suffix) {
  // The size test comes first, as the subtraction would wrap around for a suffix longer than the
  // text.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool HasNamespacePrefix(const wchar_t* p) {
  if (p[0] != L'\\') return false;
  if (p[1] == L'\\') {
    if (p[2] != L'?' && p[2] != L'.') return false;
  } else if (p[1] == L'?') {
    if (p[2] != L'?') return false;
  } else {
    return false;
  }
  return p[3] == L'\\';
}

bool HasNamespacePrefix(const WString& path) { return HasNamespacePrefix(path.c_str()); }

bool IsPrefixedNetworkPath(const wchar_t* p) {
  return HasNamespacePrefix(p) && (p[4] == L'U' || p[4] == L'u') && (p[5] == L'N' || p[5] == L'n') &&
         (p[6] == L'C' || p[6] == L'c') && (IsSeparator(p[7]) || p[7] == L'\0');
}

// The result points into the given text and lives no longer than it does: "\\?\c:\x" gives the
// address of "c:\x".
const wchar_t* SkipNamespacePrefix(const wchar_t* path) {
  // "\\?\UNC\server" without its prefix would be a relative path.
  return HasNamespacePrefix(path) && !IsPrefixedNetworkPath(path) ? path + 4 : path;
}

void AddNamespacePrefixIfLong(WString* path) {
  // Windows limits an ordinary path to 260 characters with its NUL, so 259 is the longest that
  // fits without a prefix.
  if (path->size() >= 260 && !HasNamespacePrefix(*path)) path->insert(0, L"\\\\?\\");
}

// The path should be absolute and use backslashes, because Windows does not resolve ".", ".." or
// "/" behind "\\?\".
WString WithNamespacePrefix(const WString& path) {
  if (path.empty() || StartsWithNulLetters(path) || HasNamespacePrefix(path)) return path;
  return L"\\\\?\\" + path;
}

// The whole text must match: "nul" does, "nul.txt" does not. Null and empty are no device.
bool IsNullDevicePath(const wchar_t* path) {
  if (path == nullptr || path[0] == L'\0') return false;
  const WString p(path);
  return p == L"/dev/null" || (p.size() == 3 && StartsWithNulLetters(p));
}

// A leading separator is enough, so "\x" counts as absolute although it names no drive.
bool IsAbsolutePathW(const WString& p) {
  if (!p.empty() && IsSeparator(p[0])) return true;
  return IsDriveRootAt(p, 0);  // a namespace prefix starts with a separator
}

bool IsAbsolutePath(std::string_view p) {
  if (!p.empty() && IsSeparator(p[0])) return true;
  return p.size() >= 3 && IsDriveLetter(p[0]) && p[1] == ':' && IsSeparator(p[2]);
}

// The length selects the form: 1 for "\", 3 for "c:\" and 7 for "\\?\c:\".
bool IsRootPathW(const WString& p) {
  if (p.size() == 1) return IsSeparator(p[0]);
  if (p.size() == 3) return IsDriveRootAt(p, 0);
  if (p.size() == 7) return HasNamespacePrefix(p) && IsDriveRootAt(p, 4);
  return false;
}

bool IsCleanAbsolutePath(const WString& p) {
  if (p.empty()) return false;
  if (StartsWithNulLetters(p)) return true;
  if (p.find(L'/') != WString::npos) return false;
  const size_t start = HasNamespacePrefix(p) ? 4 : 0;
  if (!(p.size() >= start + 3 && IsDriveLetter(p[start]) && p[start + 1] == L':' &&
        p[start + 2] == L'\\')) {
    return false;
  }
  if (p.find(L"\\.\\") != WString::npos || p.find(L"\\..\\") != WString::npos) {
    return false;
  }
  return !EndsWith(p, L"\\.") && !EndsWith(p, L"\\..");
}

WString SimplifyPathW(const WString& path) {
  if (path.empty()) return path;
  const bool prefixed = HasNamespacePrefix(path);
  size_t i = prefixed ? 4 : 0;
  // The result is built in place: its segments hold no separator, so the
  // last "\\" in it starts its last segment.
  const std::wstring_view text(path);
  WString result;
  result.reserve(path.size() + 1);
  size_t segments = 0;
  const auto push = [&](std::wstring_view segment) {
    if (segments++ > 0) result.push_back(L'\\');
    result.append(segment.data(), segment.size());
  };
  const auto last_start = [&] {
    const size_t k = result.find_last_of(L'\\');
    return k == WString::npos ? 0 : k + 1;
  };
  bool drive = false;
  bool lone_dot = false;
  bool first = true;
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    if (i >= path.size()) break;
    size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring_view segment = text.substr(i, end - i);
    i = end;
    if (first) {
      first = false;
      // After a namespace prefix the first segment is the root, whatever it
      // names (a drive, a volume): ".." never climbs above it.
      if (prefixed || (segment.size() == 2 && IsDriveLetter(segment[0]) && segment[1] == L':')) {
        drive = true;
      } else if (segment == L".") {
        lone_dot = true;
      }
      push(segment);
      continue;
    }
    if (segment == L".") {
      if (segments == 0) {
        push(segment);
        lone_dot = true;
      }
      continue;
    }
    if (lone_dot) {
      result.clear();
      segments = 0;
    }
    lone_dot = false;
    // A relative path stays relative: a segment that would read as a drive
    // ("d:", "d:x") at the front keeps a "." before it.
    if (segments == 0 && !drive && segment.size() >= 2 && segment[1] == L':') {
      push(L".");
    }
    if (segment == L"..") {
      if (segments == 0 || std::wstring_view(result).substr(last_start()) == L"..") {
        push(segment);
      } else if (drive && segments == 1) {
        // ".." above a drive root stays at the root.
      } else {
        const size_t start = last_start();
        result.resize(start == 0 ? 0 : start - 1);
        --segments;
        // What is left may be the "." kept before a drive-like segment: it
        // is no directory, and the next segment takes its place.
        if (segments == 1 && result == L".") lone_dot = true;
      }
    } else {
      push(segment);
    }
  }
  if (drive && segments == 1) result.push_back(L'\\');
  return result;
}

size_t DirectoryPartLength(const WString& path) {
  const size_t k = path.find_last_of(L"/\\");
  if (k == WString::npos) return k;
  // A root keeps its separator: "c:" alone means the current directory of
  // drive C, and "" no directory at all.
  const bool drive_root = k == 2 && path[1] == L':';
  const bool prefixed_root = k == 6 && IsRootPathW(WString(path.substr(0, 7)));
  return k == 0 || drive_root || prefixed_root ? k + 1 : k;
}

std::pair<WString, WString> SplitDirAndBaseW(const WString& path) {
  const size_t length = DirectoryPartLength(path);
  if (length == WString::npos) return {WString(), path};
  return {WString(path.substr(0, length)), WString(path.substr(path.find_last_of(L"/\\") + 1))};
}

WString LowercaseAscii(WString path) {
  for (wchar_t& c : path) c = AsciiLowercase(c);
  return path;
}

// The directory must begin with its drive, with or without a namespace prefix.
char DriveLetterOf(const WString& current_directory) {
  return static_cast<char>(AsciiLowercase(*SkipNamespacePrefix(current_directory.c_str())));
}

bool AsWindowsPath(const WString& input, const WorkingDirectory& cwd,
                   WString* result, String* error) {
  if (input.empty()) {
    result->clear();
    return true;
  }
  if (IsNullDevicePath(input.c_str())) {
    *result = L"NUL";
    return true;
  }
  auto fail = [error](const char* text) {
    if (error) *error = text;
    return false;
  };
  if (IsPrefixedNetworkPath(input.c_str())) return fail("network paths are unsupported");
  if (HasNamespacePrefix(input)) {
    *result = input.c_str();  // up to the first NUL
    return true;
  }
  if (input.size() > 1 && IsSeparator(input[0]) && IsSeparator(input[1])) {
    return fail("network paths are unsupported");
  }
  if (input.size() >= 2 && IsDriveLetter(input[0]) && input[1] == L':' &&
      (input.size() < 3 || !IsSeparator(input[2]))) {
    return fail("working-directory relative paths are unsupported");
  }
  if (input[0] == L'/') return fail("Unix-style paths are unsupported");
  WString path = input;
  if (path[0] == L'\\') {
    path.insert(0, 1, L':');
    path.insert(0, 1, static_cast<wchar_t>(DriveLetterOf(cwd.Get())));
  }
  *result = SimplifyPathW(path);
  return true;
}

bool MakePathKey(const WString& path, const WorkingDirectory& cwd, PathKey* key, String* error) {
  WString windows_form;
  if (!AsWindowsPath(path, cwd, &windows_form, error)) return false;
  key->text_ = LowercaseAscii(std::move(windows_form));
  return true;
}

bool MakeAbsoluteWindowsPath(const WString& path, const WorkingDirectory& cwd,
                             AbsolutePath* absolute, String* error) {
  WString* const result = &absolute->text_;
  if (path.empty()) {
    result->clear();
    return true;
  }
  if (IsNullDevicePath(path.c_str())) {
    *result = L"NUL";
    return true;
  }
  WString converted;
  if (!AsWindowsPath(path, cwd, &converted, error)) return false;
  if (!IsAbsolutePathW(converted)) {
    if (converted.empty() || converted == L".") {
      converted = cwd.Get();
    } else {
      converted = cwd.Get() + L"\\" + converted;
    }
  }
  *result = L"\\\\?\\" + SimplifyPathW(converted);
  return true;
}

}  // namespace cobalt_util
