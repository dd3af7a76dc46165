// The runfiles MANIFEST: "RUNFILE_PATH REAL_PATH" lines, read once into one
// buffer and indexed by a hash table of the runfile paths' UTF-8 bytes.
// Portable code.
#ifndef WHARF_LAUNCHER_RUNFILE_MAP_H_
#define WHARF_LAUNCHER_RUNFILE_MAP_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wharf::launcher {

class RunfileMap {
 public:
  /// Gives the UTF-8 form of a runfile path that is not valid UTF-8, as
  /// converting it to UTF-16 and back makes it.
  using Canonicalize = std::string (*)(const std::string& invalid_utf8);

  /// Bytes that the map keeps, with the function that releases them.
  using Bytes = std::unique_ptr<const char, void (*)(const char*)>;

  /// Takes the MANIFEST's `size` bytes (read in binary; CR LF is a line end
  /// here, a UTF-8 byte-order mark at the start is skipped) and indexes them
  /// with a hash keyed by `hash_key`, which the caller draws at random. On a
  /// format error returns false with the offending line in `bad_line`.
  bool Load(Bytes bytes, size_t size, Canonicalize canonicalize, uint64_t hash_key,
            std::string* bad_line);
  /// The same for bytes in a string.
  bool Load(const std::string& bytes, Canonicalize canonicalize, uint64_t hash_key,
            std::string* bad_line);
  /// True if the MANIFEST has no lines.
  bool empty() const { return entries_.empty(); }
  /// Number of distinct runfile paths.
  size_t size() const { return distinct_; }
  /// The real path (UTF-8 bytes) of the runfile path `key` (UTF-8 bytes).
  bool Find(std::string_view key, std::string_view* real_path) const;

  /// The index's hash of `key` under `hash_key`.
  static uint64_t Hash(std::string_view key, uint64_t hash_key);
  /// How far the indexed paths sit from their home slots, in all: what
  /// indexing cost beyond one probe a path, and what lookups cost.
  size_t Displacement() const;

 private:
  struct Entry {
    uint64_t line_offset;   // the line in bytes_
    uint64_t hash;          // of the runfile path's (canonical) bytes
    uint32_t key_length;    // bytes of the runfile path in the line
    uint32_t value_length;  // bytes of the real path
    uint32_t extra_offset;  // canonical path in extra_, or kInLine
    uint32_t extra_length;
  };
  static constexpr uint32_t kInLine = 0xFFFFFFFF;
  std::string_view KeyOf(const Entry& e) const;
  void Index();

  Bytes bytes_{nullptr, [](const char*) {}};
  std::string extra_;  // canonical forms of malformed runfile paths
  std::vector<Entry> entries_;  // every line, in file order
  // Open addressing: entry index + 1 in the low half (0 is empty), the top of
  // the hash in the high half, so that probing rarely touches entries_.
  std::vector<uint64_t> slots_;
  size_t distinct_ = 0;
  uint64_t hash_key_ = 0;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_RUNFILE_MAP_H_
