// What tests and the benchmark see inside a RunfileMap. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_
#define WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "launcher/portable/runfile_map.h"
#include "launcher/portable/runfile_map_internal.h"

namespace wharf::launcher {

struct RunfileMapTesting {
  /// The map's hash of `key` under `hash_key`.
  static uint64_t Hash(std::string_view key, uint64_t hash_key) { return KeyedHash(key, hash_key); }
  /// The key the map was loaded with.
  static uint64_t HashKey(const RunfileMap& map) { return map.hash_key_; }
  /// True once the map has built its index (lookups no longer scan).
  static bool Indexed(const RunfileMap& map) { return !map.slots_.empty(); }
  /// How far the indexed paths sit from their home slots, in all: what
  /// indexing cost beyond one probe a path, and what lookups cost. Builds
  /// the index.
  static size_t Displacement(const RunfileMap& map) {
    map.Index();
    size_t total = 0;
    const size_t mask = map.slots_.size() - 1;
    for (size_t k = 0; k < map.slots_.size(); ++k) {
      if (map.slots_[k] == 0) continue;
      total += (k - (map.slots_[k] >> 32)) & mask;
    }
    return total;
  }
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_TESTING_H_
