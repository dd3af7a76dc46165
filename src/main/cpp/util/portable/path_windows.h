// Windows path syntax: prefixes, predicates, simplification and conversion.
// Portable code: the current directory comes in through WorkingDirectory.
#ifndef COBALT_UTIL_PORTABLE_PATH_WINDOWS_H_
#define COBALT_UTIL_PORTABLE_PATH_WINDOWS_H_

#include <utility>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// Supplies the current directory (lowercased) when a conversion needs it.
class WorkingDirectory {
 public:
  virtual ~WorkingDirectory() = default;
  /// The current directory, lowercased; may end the process if unknown.
  virtual WString Get() const = 0;
};

/// True if `path` begins with "\\?\", "\\.\" or "\??\".
bool HasNamespacePrefix(const wchar_t* path);
/// True if `path` begins with a namespace prefix.
bool HasNamespacePrefix(const WString& path);
/// True for the prefixed form of a network path ("\\?\UNC\server\share",
/// any prefix, "UNC" in any letter case).
bool IsPrefixedNetworkPath(const wchar_t* path);
/// `path` advanced past its namespace prefix, if it has one and is not a
/// prefixed network path (which stays whole).
const wchar_t* SkipNamespacePrefix(const wchar_t* path);
/// Puts "\\?\" in front of a path of 260 or more characters without a prefix.
void AddNamespacePrefixIfLong(WString* path);
/// A copy with "\\?\" in front, unless empty, NUL-like or already prefixed.
WString WithNamespacePrefix(const WString& path);
/// True for "/dev/null" and for "NUL" in any letter case.
bool IsNullDevicePath(const wchar_t* path);
/// True if the path begins with "/", "\", "X:\" or a prefixed "X:\".
bool IsAbsolutePathW(const WString& path);
/// The same test for UTF-8 text (every character it looks at is ASCII).
bool IsAbsolutePath(std::string_view path);
/// True if the path is exactly "/", "\", "X:\" or a prefixed "X:\".
bool IsRootPathW(const WString& path);
/// True if absolute, drive-based, backslash-only and without "." or "..".
bool IsCleanAbsolutePath(const WString& path);
/// True if `text` ends with `suffix`.
bool EndsWith(const WString& text, std::wstring_view suffix);
/// Drops the prefix and "." segments, resolves "..", joins with "\".
WString SimplifyPathW(const WString& path);
/// Where the directory part of `path` ends: at its last "\" or "/", or just
/// after it when it ends a root ("\", "X:\", "X:/", a prefixed "X:\"); npos
/// when there is no separator.
size_t DirectoryPartLength(const WString& path);
/// The directory part and the last component.
std::pair<WString, WString> SplitDirAndBaseW(const WString& path);
/// "A".."Z" as "a".."z"; every other code unit as it is: the one lowercasing
/// rule for paths (the system compares names without case, and this is the
/// part of its rule that holds everywhere).
inline wchar_t AsciiLowercase(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }
/// Every code unit of `path` through AsciiLowercase.
WString LowercaseAscii(WString path);
/// The lowercase drive letter of a current directory.
char DriveLetterOf(const WString& current_directory);

/// A path in the form the file calls take: absolute, simplified, with
/// backslashes and the "\\?\" prefix, so that no length limit applies (or
/// "NUL" for the null device, or empty for an empty path). Only
/// MakeAbsoluteWindowsPath makes one: a function that takes this type needs
/// that form, and cannot be handed another.
class AbsolutePath {
 public:
  AbsolutePath() = default;
  const WString& text() const noexcept { return text_; }
  /// For the system (a NUL-ended view converts from this).
  const wchar_t* c_str() const noexcept { return text_.c_str(); }
  size_t size() const noexcept { return text_.size(); }
  bool empty() const noexcept { return text_.empty(); }
  /// What people and children are shown: the path without its prefix (a
  /// network path keeps it whole).
  const wchar_t* Display() const noexcept { return SkipNamespacePrefix(text_.c_str()); }

 private:
  friend bool MakeAbsoluteWindowsPath(const WString& path, const WorkingDirectory& cwd, AbsolutePath* result,
                                      String* error);
  WString text_;
};

/// A path as paths are compared: its Windows form (AsWindowsPath), every
/// code unit through AsciiLowercase. It names the same file, so the system
/// takes it too; made once by the code that compares.
class PathKey {
 public:
  PathKey() = default;
  const WString& text() const noexcept { return text_; }
  const wchar_t* c_str() const noexcept { return text_.c_str(); }
  size_t size() const noexcept { return text_.size(); }
  bool empty() const noexcept { return text_.empty(); }
  friend bool operator==(const PathKey& a, const PathKey& b) { return a.text_ == b.text_; }
  friend bool operator!=(const PathKey& a, const PathKey& b) { return !(a == b); }

 private:
  // Made by MakePathKey alone (the tests: path_windows_testing.h).
  friend bool MakePathKey(const WString& path, const WorkingDirectory& cwd, PathKey* key, String* error);
  friend struct PathKeyTesting;
  WString text_;
};

/// The comparison key of `path`: its Windows form (AsWindowsPath, still
/// relative if it was), lowercased by LowercaseAscii; false with `error`.
bool MakePathKey(const WString& path, const WorkingDirectory& cwd, PathKey* key, String* error);

/// Windows form of `path` (still relative if it was); false with `error`.
bool AsWindowsPath(const WString& path, const WorkingDirectory& cwd,
                   WString* result, String* error);
/// The absolute form of `path`; false with `error`.
bool MakeAbsoluteWindowsPath(const WString& path, const WorkingDirectory& cwd,
                             AbsolutePath* result, String* error);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_PORTABLE_PATH_WINDOWS_H_
