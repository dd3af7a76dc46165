// The launch data block at the end of a launcher copy: locating it through
// the 8-byte size trailer and parsing its NUL-separated key=value entries.
// Portable code: files are read through RandomAccessFile.
#ifndef WHARF_LAUNCHER_PORTABLE_LAUNCH_DATA_H_
#define WHARF_LAUNCHER_PORTABLE_LAUNCH_DATA_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/main/cpp/util/portable/random_access_file.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// Why a launch data block could not be read; formats take two "%s".
struct LaunchDataError {
  enum Kind {
    kNone,
    kCannotOpen,
    kReadFailed,
    kFileTooShort,
    kNoData,
    kNegativeSize,
    kSizeTooLarge,
    kSizeOverLimit,
    kCertificateOutside,
    kNoEqualSign,
    kEmptyKey,
    kDuplicateKey,
  };
  Kind kind = kNone;
  String argument;
  String argument2;
};

/// The launcher's message format for `kind` (UTF-8 "%s" for the arguments).
const char* LaunchDataErrorFormat(LaunchDataError::Kind kind);
/// The message for `error` as UTF-8 text.
String LaunchDataErrorText(const LaunchDataError& error);

using cobalt_util::RandomAccessFile;

/// The largest launch data block a launcher reads: 1 GiB. Every entry but
/// the class path ends up in a command line, which Windows holds to 32,767
/// characters; the class path past its limit goes into a jar whose ZIP
/// entries hold at most 4 GiB, and its URLs are longer than its text. A
/// larger size is a damaged or crafted trailer, refused before anything is
/// allocated for it.
constexpr uint64_t kMaxLaunchDataSize = uint64_t{1} << 30;

/// Where a PE image's certificate table (its code signature) lies, if its
/// security entry names one: false for any other file.
bool FindCertificateTable(RandomAccessFile* file, uint64_t file_size, uint64_t* table, uint64_t* table_size);

/// Reads the block before the size trailer into `block`: the trailer is the
/// file's last 8 bytes, or the 8 before a certificate table that ends the
/// file. A few header reads, then 8 + N bytes.
bool ReadLaunchBlock(RandomAccessFile* file, String* block, LaunchDataError* error);

/// Receives the entries of a block in order.
class LaunchEntrySink {
 public:
  virtual ~LaunchEntrySink() = default;
  /// True if `key` was added before.
  virtual bool Contains(std::string_view key) const = 0;
  /// Stores one entry.
  virtual void Add(std::string_view key, std::string_view value) = 0;
};

/// Parses `n` bytes of a block into `sink`; stops at the first bad entry.
bool ParseLaunchEntries(const char* bytes, size_t n, LaunchEntrySink* sink,
                        LaunchDataError* error);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_LAUNCH_DATA_H_
