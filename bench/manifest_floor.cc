// The floor for loading a MANIFEST on one core: map it, one SSE2 pass that
// finds every line's end, its first space and any NUL, hash every runfile
// path with the launcher's keyed hash, and index them all. Nothing else: no
// messages, no escaped lines' unescaped forms, no checks beyond those.
//   manifest_floor FILE
#include <windows.h>

#include <emmintrin.h>

#include <cstdint>
#include <vector>

#include "launcher/portable/runfile_map_testing.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size;
  if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size) || size.QuadPart < 16) return 1;
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const char* data = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  const size_t n = static_cast<size_t>(size.QuadPart);
  std::vector<uint32_t> hashes, starts;
  hashes.reserve(n / 128);
  starts.reserve(n / 128);
  size_t start = 0, space = SIZE_MAX;
  bool bad = false;
  for (size_t block = 0; block + 16 <= n; block += 16) {  // the floor may skip a short tail
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block));
    uint32_t ends = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    uint32_t spaces = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
    bad |= _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0;
    while (true) {
      const uint32_t end = ends ? __builtin_ctz(ends) : 16;
      const uint32_t before = end == 16 ? 0xFFFF : (1u << end) - 1;
      if (space == SIZE_MAX && (spaces & before)) space = block + __builtin_ctz(spaces & before);
      if (end == 16) break;
      bad |= space == SIZE_MAX;
      hashes.push_back(static_cast<uint32_t>(
          wharf::launcher::RunfileMapTesting::Hash(std::string_view(data + start, space - start), 0x1234)));
      starts.push_back(static_cast<uint32_t>(start));
      start = block + end + 1;
      space = SIZE_MAX;
      ends &= ~((2u << end) - 1);
      spaces &= ~((2u << end) - 1);
    }
  }
  size_t capacity = 16;
  while (capacity < 2 * hashes.size()) capacity *= 2;
  std::vector<uint64_t> slots(capacity);
  for (size_t i = 0; i < hashes.size(); ++i) {
    size_t k = hashes[i] & (capacity - 1);
    while (slots[k] != 0) k = (k + 1) & (capacity - 1);
    slots[k] = (uint64_t{hashes[i]} << 32) | (i + 1);
  }
  UnmapViewOfFile(data);
  CloseHandle(mapping);
  CloseHandle(file);
  return bad ? 1 : static_cast<int>(slots.size() & 0);
}
