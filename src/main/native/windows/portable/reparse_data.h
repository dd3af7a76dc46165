// The mount-point reparse data of a directory junction, built and read
// without system calls so that its bytes can be checked anywhere.
#ifndef COBALT_NATIVE_WINDOWS_PORTABLE_REPARSE_DATA_H_
#define COBALT_NATIVE_WINDOWS_PORTABLE_REPARSE_DATA_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {

/// The largest target, in characters, that fits the reparse buffer.
constexpr size_t kMaxJunctionTargetLength = 4089;
/// MAXIMUM_REPARSE_DATA_BUFFER_SIZE.
constexpr size_t kReparseBufferSize = 16 * 1024;

/// Fills a zeroed 16 KiB buffer for FSCTL_SET_REPARSE_POINT with the target
/// (no namespace prefix, at most kMaxJunctionTargetLength UTF-16 units, as
/// wide characters are on Windows; each is written as its low 16 bits) and
/// returns the number of bytes to send, or 0 if the target is too long.
size_t BuildMountPointReparseData(std::wstring_view target, std::vector<uint8_t>* buffer);

/// The target of mount-point reparse data of `size` bytes (as
/// FSCTL_GET_REPARSE_POINT returns it): its substitute name without the
/// "\\??\\" prefix. False if the data is no well-formed mount point (another
/// tag, such as a symbolic link's, or names outside the data).
bool ParseMountPointTarget(const std::vector<uint8_t>& data, size_t size, WString* target);

/// True if the mount-point data of `size` bytes leads to `target`, letters
/// compared after `fold` (the file system's case rule).
bool MountPointLeadsTo(const std::vector<uint8_t>& data, size_t size, std::wstring_view target,
                       wchar_t (*fold)(wchar_t));

}  // namespace cobalt_util

#endif  // COBALT_NATIVE_WINDOWS_PORTABLE_REPARSE_DATA_H_
