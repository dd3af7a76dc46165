/*
 * Wraps the Windows file calls so that paths are first brought to an absolute form.
 * AbsolutePathOrExit is the strict way in and ends the process on a path with no such form;
 * QuietAttributes is the lenient one and treats that path as naming nothing. The existence checks
 * share two attribute tests and differ in which way they go. Path keys and relative paths get
 * reports instead, and the caller decides what follows.
 */
#include "launcher/files.h"

#include "launcher/files_testing.h"
#include "launcher/messages.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/file.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

AbsolutePath AbsolutePathOrExit(const WString& path) {
  const WString input = path.c_str();  // up to the first NUL
  AbsolutePath result;
  String error;
  if (!cobalt_util::MakeAbsoluteWindowsPath(input, &result, &error)) {
    FatalLauncherError("Couldn't convert %ls to absolute Windows path: %s", input.c_str(),
                       error.c_str());
  }
  return result;
}

namespace {

bool IsFileAttributes(DWORD attrs) { return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0; }
// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so without the first
// comparison a missing path would pass for a directory.
bool IsDirectoryAttributes(DWORD attrs) {
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The attributes of a path with no Windows form are those of nothing.
DWORD QuietAttributes(const WString& path) {
  AbsolutePath absolute;
  String error;
  if (!cobalt_util::MakeAbsoluteWindowsPath(path, &absolute, &error)) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(absolute.c_str());
}

}  // namespace

bool IsFileAt(const AbsolutePath& absolute) { return IsFileAttributes(::GetFileAttributesW(absolute.c_str())); }

// Skips the absolute conversion, which refuses network paths: through QuietAttributes a file on a
// share would look missing, and through AbsolutePathOrExit it would end the process.
bool IsFileOnShare(const WString& network_path) {
  return IsFileAttributes(::GetFileAttributesW(network_path.c_str()));
}

bool IsExistingFile(const WString& path) { return IsFileAt(AbsolutePathOrExit(path)); }

bool IsExistingDirectory(const WString& path) {
  return IsDirectoryAttributes(::GetFileAttributesW(AbsolutePathOrExit(path).c_str()));
}

bool NamesExistingFile(const WString& path) { return IsFileAttributes(QuietAttributes(path)); }

bool NamesExistingDirectory(const WString& path) { return IsDirectoryAttributes(QuietAttributes(path)); }

// False covers a file that is already gone as well as one that cannot be deleted; a path with no
// absolute form does not return at all.
bool DeleteFileAt(const WString& path) {
  return ::DeleteFileW(AbsolutePathOrExit(path).c_str()) != 0;
}

bool RemoveDirectoryAt(const WString& path) {
  return ::RemoveDirectoryW(AbsolutePathOrExit(path).c_str()) != 0;
}

WString ExecutableLongPath(const WString& path) {
  return ExecutableLongPathWith(path, cobalt_util::GetLongPath);
}

// The path is made absolute before the lookup, so `get_long_path` gets a prefixed path with `.`
// and `..` resolved. An empty returned string means success. On an error `long_path` is ignored
// and the absolute path is returned, so the caller gets a usable path either way, though perhaps
// with short names in it.
WString ExecutableLongPathWith(const WString& path, GetLongPathFn get_long_path) {
  const AbsolutePath absolute = AbsolutePathOrExit(path);
  WString long_path;
  const WString error = get_long_path(absolute.c_str(), &long_path);
  if (!error.empty()) {
    ReportLauncherError("Failed to get long path for %ls: %ls", path.c_str(), error.c_str());
    return absolute.Display();
  }
  return cobalt_util::SkipNamespacePrefix(long_path.c_str());
}

void ReportUnnormalizedPath(const WString& path, const String& error) {
  ReportLauncherError("Failed to normalize %ls: %s", path.c_str(), error.c_str());
}

// A relative path is resolved against the process working directory, so its key depends on where
// the process runs at the time of the call.
bool LowercaseWindowsPath(const WString& path, PathKey* result) {
  String error;
  if (!cobalt_util::MakePathKey(path, cobalt_util::ProcessWorkingDirectory(), result, &error)) {
    ReportUnnormalizedPath(path, error);
    return false;
  }
  return true;
}

PathKey PathKeyOrExit(const WString& path, const char* failure) {
  PathKey key;
  // The reason has been printed by LowercaseWindowsPath at this point, so `failure` follows it as
  // a second message. It is passed as an argument to "%s", so a percent sign in it is printed as
  // it stands.
  if (!LowercaseWindowsPath(path, &key)) FatalLauncherError("%s", failure);
  return key;
}

// Results other than these two print nothing, so a caller may pass on what RelativePathFrom
// returned without testing it first.
void ReportRelativePathFailure(RelativePathResult result, const WString& path,
                               const WString& base) {
  if (result == RelativePathResult::kMixed) {
    ReportLauncherError(
        "Cannot calculate relative path from an absolute and a non-absolute"
        " path.\npath = %ls\nbase = %ls",
        path.c_str(), base.c_str());
  } else if (result == RelativePathResult::kDifferentDrives) {
    ReportLauncherError(
        "Cannot calculate relative path from absolute path under different"
        " drives.\npath = %ls\nbase = %ls",
        path.c_str(), base.c_str());
  }
}

}  // namespace wharf::launcher
