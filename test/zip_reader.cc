// Portable code: no system calls.
#include "test/zip_reader.h"

#include <cstdint>

#include "test/little_endian.h"

namespace wharf::testing {
namespace {

uint32_t Le(const std::string& s, size_t at, int bytes) { return LittleEndianAt(s, at, bytes); }

// The reflected CRC-32, one bit at a time and without a table. 0u - (crc & 1) is all ones when the
// low bit is set and zero otherwise, so the polynomial is applied only for a set bit.
uint32_t BitwiseCrc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

}  // namespace

bool ReadSingleEntryZip(const std::string& zip, std::string* name, std::string* content,
                        std::string* problem) {
  const auto fail = [problem](const char* why) {
    *problem = why;
    return false;
  };
  if (zip.size() < 22) return fail("shorter than an end record");
  // An archive comment is refused below, so the end record can only be the last 22 bytes and no
  // search for it is needed.
  const size_t end = zip.size() - 22;
  if (Le(zip, end, 4) != 0x06054b50) return fail("no end record at the end");
  if (Le(zip, end + 8, 2) != 1 || Le(zip, end + 10, 2) != 1) return fail("not one entry");
  if (Le(zip, end + 20, 2) != 0) return fail("an archive comment");
  const uint32_t dir_size = Le(zip, end + 12, 4), dir_at = Le(zip, end + 16, 4);
  // The sum is made in 64 bits so that two large 32-bit fields can't wrap round to the right
  // value. Once it holds, the directory is known to lie inside the archive.
  if (dir_at + static_cast<uint64_t>(dir_size) != end) return fail("the directory does not end at the end record");
  if (dir_size < 46 || Le(zip, dir_at, 4) != 0x02014b50) return fail("no central directory record");
  const uint32_t method = Le(zip, dir_at + 10, 2), crc = Le(zip, dir_at + 16, 4);
  const uint32_t packed = Le(zip, dir_at + 20, 4), size = Le(zip, dir_at + 24, 4);
  const uint32_t name_length = Le(zip, dir_at + 28, 2);
  if (method != 0 || packed != size) return fail("not stored");
  if (Le(zip, dir_at + 30, 2) != 0 || Le(zip, dir_at + 32, 2) != 0) return fail("extra field or comment");
  // A record is 46 fixed bytes and its name, as extra field and comment are already ruled out: a
  // 5-byte name needs a directory of exactly 51 bytes.
  if (46 + name_length != dir_size) return fail("the directory holds more than one record");
  const std::string dir_name = zip.substr(dir_at + 46, name_length);
  const uint32_t local = Le(zip, dir_at + 42, 4);
  // The ull suffix widens the sum, so a huge offset can't wrap and pass as lying before the
  // directory.
  if (local + 30ull > dir_at || Le(zip, local, 4) != 0x04034b50) return fail("no local header");
  if (Le(zip, local + 8, 2) != method || Le(zip, local + 14, 4) != crc || Le(zip, local + 18, 4) != packed ||
      Le(zip, local + 22, 4) != size || Le(zip, local + 26, 2) != name_length) {
    return fail("the local header and the directory differ");
  }
  if (Le(zip, local + 6, 2) & 0x8) return fail("a data descriptor");
  const uint32_t extra = Le(zip, local + 28, 2);
  const uint64_t data_at = local + 30ull + name_length + extra;
  // This also proves that the name and the data lie within the archive before substr reads them.
  if (data_at + size != dir_at) return fail("the data does not end at the directory");
  if (zip.substr(local + 30, name_length) != dir_name) return fail("the names differ");
  *content = zip.substr(data_at, size);
  // content is already filled when this check runs, while name is set only on success; callers
  // must go by the result.
  if (BitwiseCrc32(*content) != crc) return fail("wrong CRC-32");
  *name = dir_name;
  return true;
}

}  // namespace wharf::testing
