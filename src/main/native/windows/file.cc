/*
 * Makes or confirms directory junctions and expands paths to their long form. CreateJunction
 * checks both paths before it touches the disk, then creates or opens the directory, and either
 * writes a reparse point into a directory it has just made or compares the one already there with
 * the wanted target. Failures that carry a message take their line number and operation from one
 * table of constants. The functions ending in "With" take the system call as a parameter, so their
 * handling of each answer can be exercised without the system.
 */
#include "src/main/native/windows/file.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/file_testing.h"
#include "src/main/native/windows/portable/reparse_data.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/utf8.h"

#ifndef FSCTL_SET_REPARSE_POINT
// windows_h.h defines WIN32_LEAN_AND_MEAN, which trims what <windows.h> brings in, so both control
// codes are supplied here when no included header has them.
#define FSCTL_SET_REPARSE_POINT 0x000900A4
#endif
#ifndef FSCTL_GET_REPARSE_POINT
#define FSCTL_GET_REPARSE_POINT 0x000900A8
#endif

namespace cobalt_util {
namespace {

// Messages name this unit and a fixed line number for each failure, as
// tools that read them expect: each failure's line and operation stand
// together here, with its text where it has one of its own (ASCII, kept
// narrow and widened when used).
constexpr wchar_t kFile[] = L"src/main/native/windows/file";

// A null `text` means the message comes from FailCode, or from the text handed to Fail.
struct Failure {
  int line;
  const wchar_t* operation;
  const char* text;  // null where the system's error text is the message
};
constexpr Failure kNameNotAbsolute = {223, L"CreateJunction", "expected an absolute Windows path for junction_name"};
constexpr Failure kTargetNotAbsolute = {231, L"CreateJunction",
                                        "expected an absolute Windows path for junction_target"};
constexpr Failure kTargetTooLong = {266, L"CreateJunction", "target path is too long"};
constexpr Failure kOpenName = {321, L"CreateFileW", nullptr};
constexpr Failure kNameInformation = {335, L"GetFileInformationByHandle", nullptr};
constexpr Failure kNameAttributes = {345, L"GetFileInformationByHandle", nullptr};
constexpr Failure kUnexpectedAttributes = {370, L"GetFileInformationByHandle", nullptr};  // text: the attributes
constexpr Failure kSetReparsePoint = {450, L"DeviceIoControl", nullptr};
constexpr Failure kGetReparsePoint = {465, L"DeviceIoControl", nullptr};
constexpr Failure kLongPathNotAbsolute = {173, L"GetLongPath", "expected an absolute Windows path"};
constexpr Failure kLongPathName = {181, L"GetLongPathNameW", nullptr};

// `text` overrides the failure's own text and must be given when that is null. The result suits
// callers that return it directly; one with a more specific result ignores it.
int Fail(WString* error, const Failure& failure, const WString& argument, const char* text = nullptr) {
  if (error) {
    *error = ComposeErrorMessage(kFile, failure.line, failure.operation, argument,
                                 Utf8ToWide(text != nullptr ? text : failure.text));
  }
  return JUNCTION_FAILED;
}

// Takes the code as a parameter so that the caller reads GetLastError() first: composing the
// message makes system calls that can change it.
int FailCode(WString* error, const Failure& failure, const WString& argument, DWORD code) {
  if (error) *error = ComposeErrorMessage(kFile, failure.line, failure.operation, argument, code);
  return JUNCTION_FAILED;
}

}  // namespace

// `error` is written only for JUNCTION_FAILED and JUNCTION_TARGET_TOO_LONG; the other results
// leave it as it was. A directory made here is not removed when a later step fails.
int CreateJunction(const WString& junction_name, const WString& junction_target,
                   WString* error) {
  if (!IsCleanAbsolutePath(junction_name)) {
    return Fail(error, kNameNotAbsolute, junction_name);
  }
  if (!IsCleanAbsolutePath(junction_target)) {
    return Fail(error, kTargetNotAbsolute, junction_target);
  }
  // The prefix is dropped before measuring, so it does not count towards the limit, and the same
  // bare form is later stored or compared.
  const WString target = SkipNamespacePrefix(junction_target.c_str());
  // Tested before CreateDirectoryW, so a refused target leaves no directory behind.
  if (target.size() > kMaxJunctionTargetLength) {
    Fail(error, kTargetTooLong, target);
    return JUNCTION_TARGET_TOO_LONG;
  }
  // The "\\?\" form lifts the usual MAX_PATH limit on the calls below, and it is the form shown in
  // their error messages.
  const WString name =
      HasNamespacePrefix(junction_name) ? junction_name : L"\\\\?\\" + junction_name;

  ScopedFileHandle handle;
  // True only when this call both made the directory and opened it for writing; nothing else may
  // be turned into a junction.
  bool created = false;
  if (::CreateDirectoryW(name.c_str(), nullptr)) {
    // Backup semantics are required to open a directory at all, and the reparse flag opens the
    // entry itself instead of following it. Write access is needed to set the reparse point.
    handle.reset(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                               nullptr));
    created = handle.valid();
  }
  if (!created) {
    // Reached whenever the name was not newly made and opened. Requesting no access and sharing
    // everything lets an entry in use by others still be inspected. Why CreateDirectoryW failed is
    // not examined: this open's error decides, for example a missing parent gives
    // ERROR_PATH_NOT_FOUND.
    handle.reset(::CreateFileW(name.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                               nullptr));
    if (!handle.valid()) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_SHARING_VIOLATION) return JUNCTION_SHARING_VIOLATION;
      if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return JUNCTION_PATH_NOT_FOUND;
      }
      return FailCode(error, kOpenName, name, code);
    }
  }

  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle.get(), &info)) {
    return FailCode(error, kNameInformation, name, ::GetLastError());
  }
  const DWORD attrs = info.dwFileAttributes;
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    return FailCode(error, kNameAttributes, name, ::GetLastError());
  }
  // Comes before the `created` test because an existing junction that already leads to the target
  // counts as success.
  if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) {
    return CompareExistingJunctionWith(handle.get(), name, target, error,
                                       [](void* h, uint8_t* buffer, uint32_t size, uint32_t* returned) {
                                         // DWORD and uint32_t are different types on Windows, so
                                         // the count goes through a local instead of a pointer
                                         // cast.
                                         DWORD n = 0;
                                         const bool ok = ::DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr,
                                                                           0, buffer, size, &n, nullptr) != 0;
                                         *returned = n;
                                         return ok;
                                       });
  }
  // An ordinary file or directory that was already there is left alone, even if the directory is
  // empty.
  if (!created) return JUNCTION_NAME_OCCUPIED;
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
    std::vector<uint8_t> data;
    // `request` counts the bytes in use, which can be far fewer than data.size(), and only those
    // are sent.
    const size_t request = BuildMountPointReparseData(target, &data);
    DWORD returned = 0;
    // Wine 8 answers this request with ERROR_NOT_SUPPORTED, so under Wine
    // every new junction ends in the kSetReparsePoint failure below.
    if (::DeviceIoControl(handle.get(), FSCTL_SET_REPARSE_POINT, data.data(),
                          static_cast<DWORD>(request), nullptr, 0, &returned, nullptr)) {
      return JUNCTION_IN_PLACE;
    }
    const DWORD code = ::GetLastError();
    // Something was put into the new directory before the reparse point could be set, so the name
    // now counts as occupied.
    if (code == ERROR_DIR_NOT_EMPTY) return JUNCTION_NAME_OCCUPIED;
    return FailCode(error, kSetReparsePoint, name, code);
  }
  char text[] = "attrs=0x00000000";
  // Writes the eight hex digits from the highest down, starting after the 8 characters of
  // "attrs=0x". For 0x00000020, k = 6 shifts by 4 and puts '2' at text[14].
  for (int k = 0; k < 8; ++k) {
    const char digit = static_cast<char>((attrs >> (28 - 4 * k)) & 0xF);
    text[8 + k] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
  }
  return Fail(error, kUnexpectedAttributes, name, text);
}

// Reads the reparse data through the callback, which must leave its reason in GetLastError() when
// it returns false. Data that does not parse as a mount point gives JUNCTION_POINTS_ELSEWHERE, not
// a failure.
int CompareExistingJunctionWith(void* handle, const WString& name, const WString& target,
                                WString* error, ReadReparsePointFn read_reparse_point) {
  std::vector<uint8_t> buffer(kReparseBufferSize, 0);
  uint32_t returned = 0;
  if (!read_reparse_point(handle, buffer.data(), static_cast<uint32_t>(buffer.size()), &returned)) {
    return FailCode(error, kGetReparsePoint, name, ::GetLastError());
  }
  // Folding each character makes "C:\LIB" and "c:\lib" the same target, as Windows path lookup
  // normally does.
  const auto fold = [](wchar_t c) { return static_cast<wchar_t>(::towlower(c)); };
  return MountPointLeadsTo(buffer, returned, target, fold) ? JUNCTION_IN_PLACE
                                                                    : JUNCTION_POINTS_ELSEWHERE;
}

WString GetLongPath(const wchar_t* path, WString* result) {
  return GetLongPathWith(path, result, [](const wchar_t* p, wchar_t* buffer, uint32_t size) {
    return static_cast<uint32_t>(::GetLongPathNameW(p, buffer, size));
  });
}

// Asks once for the size and once for the text. `result` is written only on success, and messages
// show the path as the caller gave it, without the added prefix.
WString GetLongPathWith(const wchar_t* path, WString* result,
                             GetLongPathNameFn get_long_path_name) {
  const WString input(path);
  if (!IsCleanAbsolutePath(input)) {
    return ComposeErrorMessage(kFile, kLongPathNotAbsolute.line, kLongPathNotAbsolute.operation, input,
                               Utf8ToWide(kLongPathNotAbsolute.text));
  }
  const WString prefixed = WithNamespacePrefix(input);
  // With no buffer the answer is the size needed including the NUL, such as 29 for a path of 28
  // characters.
  const uint32_t needed = get_long_path_name(prefixed.c_str(), nullptr, 0);
  if (needed == 0) {
    return ComposeErrorMessage(kFile, kLongPathName.line, kLongPathName.operation, input,
                               static_cast<uint32_t>(::GetLastError()));
  }
  WString buffer(needed, L'\0');
  const uint32_t n = get_long_path_name(prefixed.c_str(), &buffer[0], needed);
  // A successful second call counts without the NUL, so 28 against 29 passes; 29 or more means the
  // text did not fit.
  if (n == 0 || n >= needed) {
    // The path changed between the two calls: report it as the first call's
    // failure would be.
    const DWORD code = n == 0 ? ::GetLastError() : ERROR_INSUFFICIENT_BUFFER;
    return ComposeErrorMessage(kFile, kLongPathName.line, kLongPathName.operation, input,
                               static_cast<uint32_t>(code));
  }
  // Cuts off the place that held the NUL.
  buffer.resize(n);
  *result = std::move(buffer);
  return WString();
}

}  // namespace cobalt_util
