// The runfiles MANIFEST: "RUNFILE_PATH REAL_PATH" lines, read once into one
// buffer and indexed by a hash table of the runfile paths' UTF-8 bytes.
// Portable code.
#ifndef WHARF_LAUNCHER_RUNFILE_MAP_H_
#define WHARF_LAUNCHER_RUNFILE_MAP_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wharf::launcher {

/// True if `bytes` is well-formed UTF-8 (no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

class RunfileMap {
 public:
  /// Gives the UTF-8 form of a runfile path that is not valid UTF-8, as
  /// converting it to UTF-16 and back makes it.
  using Canonicalize = std::string (*)(const std::string& invalid_utf8);

  /// Takes the MANIFEST's bytes (read in binary; CR LF is a line end here).
  /// On a format error returns false with the offending line in `bad_line`.
  bool Load(std::string bytes, Canonicalize canonicalize, std::string* bad_line);
  /// True if the MANIFEST has no lines.
  bool empty() const { return entries_.empty(); }
  /// Number of distinct runfile paths.
  size_t size() const { return entries_.size(); }
  /// The real path (UTF-8 bytes) of the runfile path `key` (UTF-8 bytes).
  bool Find(std::string_view key, std::string_view* real_path) const;

 private:
  struct Entry {
    uint64_t hash;
    uint64_t key_offset;  // into bytes_, or into extra_ when key_in_extra
    uint32_t key_length;
    uint64_t value_offset;
    uint32_t value_length;
    bool key_in_extra;
  };
  std::string_view KeyOf(const Entry& e) const;
  bool Insert(const Entry& e);

  std::string bytes_;
  std::string extra_;  // canonical forms of malformed runfile paths
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // entry index + 1; 0 is empty
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_RUNFILE_MAP_H_
