// Portable code: no system calls.
#include "src/main/native/windows/portable/reparse_data.h"

namespace cobalt_util {
namespace {

constexpr uint32_t kMountPointTag = 0xA0000003;  // IO_REPARSE_TAG_MOUNT_POINT
constexpr size_t kHeaderSize = 16;  // tag, data length, reserved, 4 name fields

void Put16(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

size_t PutUnits(std::vector<uint8_t>* b, size_t at, std::wstring_view units) {
  for (wchar_t c : units) {
    Put16(b, at, c);
    at += 2;
  }
  return at;
}

// `name` and a NUL; where the next field starts.
size_t PutName(std::vector<uint8_t>* b, size_t at, std::wstring_view prefix, std::wstring_view name) {
  at = PutUnits(b, PutUnits(b, at, prefix), name);
  Put16(b, at, 0);
  return at + 2;
}

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | (b[at + 1] << 8));
}

constexpr std::wstring_view kTargetPrefix = L"\\??\\";

// Where the substitute name starts in `data` and how many units it has,
// its "\\??\\" prefix left out; false if the data is no well-formed mount point.
bool FindTarget(const std::vector<uint8_t>& data, size_t size, size_t* at, size_t* units) {
  if (size > data.size() || size < kHeaderSize) return false;
  const uint32_t tag = Get16(data, 0) | (Get16(data, 2) << 16);
  if (tag != kMountPointTag) return false;
  const size_t data_length = Get16(data, 4);
  // The lower bound keeps the subtraction below from wrapping. The length leaves out the 8 bytes
  // before the name fields, so 40 bytes of data may claim at most 32.
  if (data_length < 8 || data_length + 8 > size) return false;
  const size_t names_length = data_length - 8;  // the four name fields come first
  const size_t offset = Get16(data, 8), length = Get16(data, 10);
  // Both values count bytes, so an odd one would split a unit. Bounding their sum keeps every
  // later read inside `size`.
  if (offset % 2 != 0 || length % 2 != 0 || offset + length > names_length) return false;
  *at = kHeaderSize + offset;
  *units = length / 2;
  bool prefixed = *units >= kTargetPrefix.size();
  for (size_t i = 0; prefixed && i < kTargetPrefix.size(); ++i) {
    prefixed = Get16(data, *at + 2 * i) == static_cast<uint32_t>(kTargetPrefix[i]);
  }
  // A name without the prefix is still accepted, and is then taken whole.
  if (prefixed) {
    *at += 2 * kTargetPrefix.size();
    *units -= kTargetPrefix.size();
  }
  return true;
}

}  // namespace

size_t BuildMountPointReparseData(std::wstring_view target, std::vector<uint8_t>* buffer) {
  const size_t n = target.size();
  if (n > kMaxJunctionTargetLength) return 0;
  buffer->assign(kReparseBufferSize, 0);
  // Two names of 2n bytes, the 8-byte prefix, two NULs and the 8 bytes of name fields. At n = 4089
  // this is 16376, and the 8 bytes before them make 16384, exactly the buffer.
  const uint32_t data_length = static_cast<uint32_t>(4 * n + 20);
  Put32(buffer, 0, kMountPointTag);
  Put16(buffer, 4, data_length);
  Put16(buffer, 6, 0);                                  // Reserved
  Put16(buffer, 8, 0);                                  // SubstituteNameOffset
  Put16(buffer, 10, static_cast<uint32_t>(2 * n + 8));  // SubstituteNameLength
  Put16(buffer, 12, static_cast<uint32_t>(2 * n + 10)); // PrintNameOffset
  Put16(buffer, 14, static_cast<uint32_t>(2 * n));      // PrintNameLength
  const size_t print_name_at = PutName(buffer, kHeaderSize, kTargetPrefix, target);
  PutName(buffer, print_name_at, L"", target);
  return data_length + 8;
}

bool ParseMountPointTarget(const std::vector<uint8_t>& data, size_t size, WString* target) {
  size_t at = 0, units = 0;
  if (!FindTarget(data, size, &at, &units)) return false;
  target->resize(units);
  for (size_t i = 0; i < units; ++i) (*target)[i] = static_cast<wchar_t>(Get16(data, at + 2 * i));
  return true;
}

bool MountPointLeadsTo(const std::vector<uint8_t>& data, size_t size, std::wstring_view target,
                       wchar_t (*fold)(wchar_t)) {
  size_t at = 0, units = 0;
  // Units are compared one to one, so a trailing backslash on one side alone is a mismatch.
  if (!FindTarget(data, size, &at, &units) || units != target.size()) return false;
  for (size_t i = 0; i < units; ++i) {
    if (fold(static_cast<wchar_t>(Get16(data, at + 2 * i))) != fold(target[i])) return false;
  }
  return true;
}

}  // namespace cobalt_util
