// What tests and the benchmark see inside a RunfileMap. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_
#define WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launcher/portable/runfile_map.h"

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

struct RunfileMapTesting {
  /// The map's hash of `key` under `hash_key`.
  static uint64_t Hash(std::string_view key, uint64_t hash_key);
  /// The key the map was loaded with.
  static uint64_t HashKey(const RunfileMap& map) { return map.hash_key_; }
  /// True once the map has built its index (lookups no longer scan).
  static bool Indexed(const RunfileMap& map) { return !map.slots_.empty(); }
  /// How far the indexed paths sit from their home slots, in all: what
  /// indexing cost beyond one probe a path, and what lookups cost. Builds
  /// the index.
  static size_t Displacement(const RunfileMap& map);
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_
