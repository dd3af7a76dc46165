// Portable code: no system calls.
#include "launcher/portable/launch_data.h"

#include <cstring>

#include "launcher/portable/message_format.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

// Bytes in the size trailer, a signed 64-bit number stored low byte first.
constexpr uint64_t kTrailerSize = 8;

// Records the reason and returns false, so that a caller can report and leave in one statement.
// Both arguments are overwritten, so nothing from an earlier error stays in the message.
bool Fail(LaunchDataError* error, LaunchDataError::Kind kind, String argument = "",
          String argument2 = "") {
  error->kind = kind;
  error->argument = std::move(argument);
  error->argument2 = std::move(argument2);
  return false;
}

}  // namespace

// Returns string literals, which the caller must not free. The order of the placeholders matches
// the order in which the Fail calls pass their arguments: for kSizeTooLarge the claimed size, then
// the room.
const char* LaunchDataErrorFormat(LaunchDataError::Kind kind) {
  switch (kind) {
    case LaunchDataError::kNone:
      return "";
    case LaunchDataError::kCannotOpen:
      return "Cannot open the binary to read launch data";
    case LaunchDataError::kReadFailed:
      return "Cannot read launch data from the binary";
    case LaunchDataError::kFileTooShort:
      return "The binary has %s bytes before its end or certificate table, fewer than the 8 of a "
             "launch data size";
    case LaunchDataError::kNoData:
      return "No data appended, cannot launch anything!";
    case LaunchDataError::kNegativeSize:
      return "Launch data size %s is negative";
    case LaunchDataError::kSizeTooLarge:
      return "Launch data size %s is larger than the %s bytes before the size trailer";
    case LaunchDataError::kSizeOverLimit:
      return "Launch data size %s is larger than the %s bytes that launch data can have";
    case LaunchDataError::kCertificateOutside:
      return "The certificate table at offset %s (%s bytes) lies outside the binary";
    case LaunchDataError::kNoEqualSign:
      return "Cannot find equal symbol in line: %s";
    case LaunchDataError::kEmptyKey:
      return "Key is empty string in line: %s";
    case LaunchDataError::kDuplicateKey:
      return "Duplicated launch info key: %s";
  }
  // Reached only for a value that is no enumerator. The switch has no default, which lets a
  // compiler warn when a new kind lacks its text.
  return "";
}

String LaunchDataErrorText(const LaunchDataError& error) {
  return cobalt_util::WideToUtf8(FormatMessageText(LaunchDataErrorFormat(error.kind),
                                                   error.argument.c_str(),
                                                   error.argument2.c_str()));
}

namespace {

// Reads a little-endian number byte by byte, so alignment and the host's byte order don't matter.
// The top byte is widened to unsigned first, because shifting 0x80 or more by 24 would not fit a
// signed int.
uint32_t Get32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool FindCertificateTable(RandomAccessFile* file, uint64_t file_size, uint64_t* table, uint64_t* table_size) {
  unsigned char dos[64];
  // The size test comes first, so a file shorter than the DOS header is never read here.
  if (file_size < sizeof(dos) || !file->ReadAt(0, dos, sizeof(dos)) || dos[0] != 'M' || dos[1] != 'Z') {
    return false;
  }
  const uint64_t pe = Get32(dos + 0x3C);
  // Signature, file header (20 bytes), and the optional header up to the end
  // of its security entry in the larger (PE32+) layout.
  unsigned char headers[4 + 20 + 112 + 5 * 8];
  // `pe` is held in 64 bits, so adding the header size to the largest 32-bit offset can't wrap
  // around and pass the check.
  if (pe + sizeof(headers) > file_size || !file->ReadAt(pe, headers, sizeof(headers)) ||
      Get32(headers) != 0x00004550) {
    return false;
  }
  const uint32_t optional_size = headers[4 + 16] | (headers[4 + 17] << 8);
  const unsigned char* optional = headers + 24;
  const uint32_t magic = optional[0] | (optional[1] << 8);
  size_t directories;
  // The data directories start 112 bytes into a PE32+ optional header and 96 into a PE32 one. The
  // buffer is sized for the larger.
  if (magic == 0x20B) {
    directories = 112;
  } else if (magic == 0x10B) {
    directories = 96;
  } else {
    return false;
  }
  // The security entry has index 4, so the optional header must reach past five 8-byte entries,
  // and the directory count, in the 4 bytes before the first entry, must be at least 5.
  if (optional_size < directories + 5 * 8 || Get32(optional + directories - 4) <= 4) {
    return false;  // no security entry
  }
  *table = Get32(optional + directories + 4 * 8);
  *table_size = Get32(optional + directories + 4 * 8 + 4);
  // The outputs are already written when this returns false for an empty entry; callers must go by
  // the result.
  return *table != 0 && *table_size != 0;
}

namespace {

// Where the size trailer ends. A code-signed copy ends in its certificate
// table; its trailer stands just before that table, so that the signature
// covers the launch data. Any other file, a copy with data appended after
// signing included, ends in its trailer.
bool TrailerEnd(RandomAccessFile* file, uint64_t file_size, uint64_t* end, LaunchDataError* error) {
  *end = file_size;
  uint64_t table = 0, table_size = 0;
  if (!FindCertificateTable(file, file_size, &table, &table_size)) return true;
  // Both values began as 32-bit fields, so their 64-bit sum can't overflow.
  if (table + table_size > file_size) {
    return Fail(error, LaunchDataError::kCertificateOutside, cobalt_util::DecimalUnsigned(table),
                cobalt_util::DecimalUnsigned(table_size));
  }
  if (table + table_size < file_size) return true;  // data appended after signing
  // Needed before the caller subtracts the trailer's size from this end.
  if (table < kTrailerSize) {
    return Fail(error, LaunchDataError::kFileTooShort, cobalt_util::DecimalUnsigned(table));
  }
  *end = table;
  return true;
}

}  // namespace

// Checks run from the end of the file inwards, and the block is sized only after the claimed size
// has passed them all. An error leaves `block` unchanged unless the last read fails.
bool ReadLaunchBlock(RandomAccessFile* file, String* block, LaunchDataError* error) {
  uint64_t file_size = 0;
  if (!file->Size(&file_size)) return Fail(error, LaunchDataError::kReadFailed);
  uint64_t end = 0;
  if (!TrailerEnd(file, file_size, &end, error)) return false;
  if (end < kTrailerSize) {
    return Fail(error, LaunchDataError::kFileTooShort, cobalt_util::DecimalUnsigned(end));
  }
  unsigned char trailer[kTrailerSize];
  if (!file->ReadAt(end - kTrailerSize, trailer, kTrailerSize)) {
    return Fail(error, LaunchDataError::kReadFailed);
  }
  uint64_t raw = 0;
  // Starts at the highest byte, so bytes 03 00 00 00 00 00 00 00 give 3.
  for (int i = 7; i >= 0; --i) raw = (raw << 8) | trailer[i];
  const int64_t size = static_cast<int64_t>(raw);
  if (size == 0) return Fail(error, LaunchDataError::kNoData);
  if (size < 0) return Fail(error, LaunchDataError::kNegativeSize, cobalt_util::Decimal(size));
  const uint64_t room = end - kTrailerSize;
  // The cast keeps the value because negative sizes have already returned. With "abc" before the
  // trailer the room is 3, so a size of 4 fails here.
  if (static_cast<uint64_t>(size) > room) {
    return Fail(error, LaunchDataError::kSizeTooLarge, cobalt_util::Decimal(size),
                cobalt_util::DecimalUnsigned(room));
  }
  if (static_cast<uint64_t>(size) > kMaxLaunchDataSize) {
    return Fail(error, LaunchDataError::kSizeOverLimit, cobalt_util::Decimal(size),
                cobalt_util::DecimalUnsigned(kMaxLaunchDataSize));
  }
  block->resize(static_cast<size_t>(size));
  // The block ends where the trailer begins: in an 11-byte file with size 3, room is 8 - 5 = 3 and
  // the read starts at 0. The size is at least 1 here, so the first element exists.
  if (!file->ReadAt(room - static_cast<uint64_t>(size), &(*block)[0], block->size())) {
    return Fail(error, LaunchDataError::kReadFailed);
  }
  return true;
}

// Runs of NULs are skipped, so padding and a missing final NUL are both accepted. Entries added
// before a bad one stay in the sink. The views passed to it point into `bytes`, so a sink that
// outlives them must copy.
bool ParseLaunchEntries(const char* bytes, size_t n, LaunchEntrySink* sink,
                        LaunchDataError* error) {
  size_t i = 0;
  while (i < n) {
    while (i < n && bytes[i] == '\0') ++i;
    if (i >= n) break;
    const void* nul = std::memchr(bytes + i, '\0', n - i);
    const size_t e = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : n;
    const std::string_view entry(bytes + i, e - i);
    // The first equal sign divides the entry; later ones belong to the value, as in "k=x=y".
    const size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      return Fail(error, LaunchDataError::kNoEqualSign, String(entry));
    }
    if (eq == 0) return Fail(error, LaunchDataError::kEmptyKey, String(entry));
    const std::string_view key = entry.substr(0, eq);
    if (sink->Contains(key)) return Fail(error, LaunchDataError::kDuplicateKey, String(key));
    sink->Add(key, entry.substr(eq + 1));
    // Without a closing NUL this becomes n + 1, which still ends the loop.
    i = e + 1;
  }
  return true;
}

}  // namespace wharf::launcher
