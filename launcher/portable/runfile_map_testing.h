// What tests and the benchmark see inside a RunfileMap. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_
#define WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launcher/portable/runfile_map.h"

namespace wharf::launcher {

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
