// Portable code: no system calls.
#include "launcher/launch_data.h"

#include <cstring>

#include "launcher/message_format.h"
#include "src/main/cpp/util/utf8.h"

namespace wharf::launcher {
namespace {

constexpr uint64_t kTrailerSize = 8;

// Sets all three fields, so no argument of an earlier error survives, and returns false so that a
// caller can fail in a single return statement.
bool Fail(LaunchDataError* error, LaunchDataError::Kind kind, std::string argument = "",
          std::string argument2 = "") {
  error->kind = kind;
  error->argument = std::move(argument);
  error->argument2 = std::move(argument2);
  return false;
}

}  // namespace

// Each %hs takes a narrow string although the format is wide. The arguments are passed as
// argument, then argument2, whatever the kind, so a format can use at most these two.
const wchar_t* LaunchDataErrorFormat(LaunchDataError::Kind kind) {
  switch (kind) {
    case LaunchDataError::kNone:
      return L"";
    case LaunchDataError::kCannotOpen:
      return L"Cannot open the binary to read launch data";
    case LaunchDataError::kReadFailed:
      return L"Cannot read launch data from the binary";
    case LaunchDataError::kFileTooShort:
      return L"The binary has %hs bytes, fewer than the 8 of a launch data size";
    case LaunchDataError::kNoData:
      return L"No data appended, cannot launch anything!";
    case LaunchDataError::kNegativeSize:
      return L"Launch data size %hs is negative";
    case LaunchDataError::kSizeTooLarge:
      return L"Launch data size %hs is larger than the %hs bytes before the size trailer";
    case LaunchDataError::kNoEqualSign:
      return L"Cannot find equal symbol in line: %hs";
    case LaunchDataError::kEmptyKey:
      return L"Key is empty string in line: %hs";
    case LaunchDataError::kDuplicateKey:
      return L"Duplicated launch info key: %hs";
  }
  return L"";
}

std::string LaunchDataErrorText(const LaunchDataError& error) {
  return cobalt_util::WideToUtf8(FormatMessageText(LaunchDataErrorFormat(error.kind),
                                                   error.argument.c_str(),
                                                   error.argument2.c_str()));
}

// Works backwards from the end of the file: the last 8 bytes give the block's size, and the block
// lies directly before them. In a file of 108 bytes whose trailer says 20, room is 100 and the
// block is read from offset 80.
bool ReadLaunchBlock(RandomAccessFile* file, std::string* block, LaunchDataError* error) {
  uint64_t file_size = 0;
  if (!file->Size(&file_size)) return Fail(error, LaunchDataError::kReadFailed);
  if (file_size < kTrailerSize) {
    return Fail(error, LaunchDataError::kFileTooShort, std::to_string(file_size));
  }
  unsigned char trailer[kTrailerSize];
  if (!file->ReadAt(file_size - kTrailerSize, trailer, kTrailerSize)) {
    return Fail(error, LaunchDataError::kReadFailed);
  }
  uint64_t raw = 0;
  // The trailer is little-endian, so its last byte is shifted in first: 2C 01 followed by six zero
  // bytes gives 0x12C, or 300.
  for (int i = 7; i >= 0; --i) raw = (raw << 8) | trailer[i];
  const int64_t size = static_cast<int64_t>(raw);
  if (size == 0) return Fail(error, LaunchDataError::kNoData);
  if (size < 0) return Fail(error, LaunchDataError::kNegativeSize, std::to_string(size));
  const uint64_t room = file_size - kTrailerSize;
  // Must come before the resize and the read: it bounds the allocation by the file's size and
  // keeps room - size from wrapping. A size equal to room passes, and the block then starts at
  // offset 0.
  if (static_cast<uint64_t>(size) > room) {
    return Fail(error, LaunchDataError::kSizeTooLarge, std::to_string(size),
                std::to_string(room));
  }
  block->resize(static_cast<size_t>(size));
  if (!file->ReadAt(room - static_cast<uint64_t>(size), &(*block)[0], block->size())) {
    return Fail(error, LaunchDataError::kReadFailed);
  }
  return true;
}

// Splits at NUL bytes, then at the first '=' of each entry; a run of NULs separates like one. The
// entries a=1 and b=x=y give a the value 1 and b the value x=y. Entries added before a faulty one
// stay in the sink.
bool ParseLaunchEntries(const char* bytes, size_t n, LaunchEntrySink* sink,
                        LaunchDataError* error) {
  size_t i = 0;
  while (i < n) {
    while (i < n && bytes[i] == '\0') ++i;
    if (i >= n) break;
    const void* nul = std::memchr(bytes + i, '\0', n - i);
    const size_t e = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : n;
    const std::string_view entry(bytes + i, e - i);
    const size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      return Fail(error, LaunchDataError::kNoEqualSign, std::string(entry));
    }
    if (eq == 0) return Fail(error, LaunchDataError::kEmptyKey, std::string(entry));
    const std::string_view key = entry.substr(0, eq);
    if (sink->Contains(key)) return Fail(error, LaunchDataError::kDuplicateKey, std::string(key));
    sink->Add(key, entry.substr(eq + 1));
    // For a last entry without a closing NUL, e is n; i becomes n + 1 and the loop ends.
    i = e + 1;
  }
  return true;
}

}  // namespace wharf::launcher
