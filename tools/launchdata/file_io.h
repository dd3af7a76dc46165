// The file system as the launchdata command needs it, for Linux and Windows.
// Paths and messages are UTF-8.
#ifndef WHARF_TOOLS_LAUNCHDATA_FILE_IO_H_
#define WHARF_TOOLS_LAUNCHDATA_FILE_IO_H_

#include <cstdint>
#include <memory>
#include <string>

#include "launcher/portable/launch_data.h"

namespace wharf::launchdata {

/// The bytes of a regular file and its permission bits (0 where there are
/// none); false with a message.
bool ReadWholeFile(const std::string& path, std::string* bytes, uint32_t* mode,
                   std::string* error);
/// True if both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);
/// Writes `bytes` under a temporary name beside `path` and renames it into
/// place; on failure nothing is left behind. False with a message.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, uint32_t mode,
                         std::string* error);
/// A file opened for reading at offsets, or null with a message.
std::unique_ptr<cobalt_util::RandomAccessFile> OpenRandomAccess(const std::string& path,
                                                            std::string* error);
/// Writes bytes to standard output unchanged.
bool WriteStdout(const std::string& bytes);
/// Writes text to standard error.
void WriteStderr(const std::string& text);

}  // namespace wharf::launchdata

#endif  // WHARF_TOOLS_LAUNCHDATA_FILE_IO_H_
