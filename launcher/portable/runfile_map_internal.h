// The pieces of the MANIFEST reader that other code shares: the keyed hash
// of runfile paths and the 16-byte block classifier (the benchmark's floor
// and the fuzzers use them too). Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_INTERNAL_H_
#define WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_INTERNAL_H_

#include <cstdint>
#include <string_view>

namespace wharf::launcher {

/// Bit i set where byte i of a block of 16 is '\n', ' ' or NUL.
struct BlockMasks {
  uint32_t line_end, space, nul;
  bool operator==(const BlockMasks& o) const { return line_end == o.line_end && space == o.space && nul == o.nul; }
};

/// The masks of the 16 bytes at `p`, as the map finds them (with SSE2 where
/// the machine has it).
BlockMasks ClassifyBlock(const char* p);
/// The same without SSE2, as on ARM64.
BlockMasks ClassifyBlockWithoutSse2(const char* p);

/// The map's hash of a runfile path under `hash_key`: sixteen bytes at a
/// time, every step keyed.
uint64_t KeyedHash(std::string_view s, uint64_t key);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_INTERNAL_H_
