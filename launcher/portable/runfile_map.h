// The runfiles MANIFEST: "RUNFILE_PATH REAL_PATH" lines, read in one pass
// that checks every line and hashes its runfile path. Lookups scan those
// hashes until enough of them are made to pay for an index. A line that
// starts with a space is escaped: " RUNFILE_PATH REAL_PATH" with "\s" for a
// space (in the runfile path only), "\n" for a line feed and "\b" for a
// backslash. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_H_
#define WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_H_

#include <cstdint>
#include <string_view>
#include <vector>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// False if `line` (a line's text, as RunfileMap::LineText gives it) is an
/// escaped line holding a backslash the escaped form does not define: "\s",
/// "\n" and "\b" in the runfile path, "\n" and "\b" in the real path; true
/// for every other line.
bool EscapesAreDefined(std::string_view line);

class RunfileMap {
 public:
  /// Lookups answered by a scan of the hashes before an index is built: a
  /// Python or Bash target asks for two or three runfiles, a Java target for
  /// one per class-path entry.
  static constexpr int kLookupsBeforeIndex = 8;

  /// Reads the MANIFEST's bytes (in binary; CR LF is a line end here, a
  /// UTF-8 byte-order mark at the start is skipped) and hashes the runfile
  /// paths with a hash keyed by `hash_key`, which the caller draws at random.
  /// Runfile paths are compared as bytes, as the launch data's are: neither
  /// side is converted for a lookup. The map refers to `bytes` for as long
  /// as it is used: the caller keeps them. On a format error returns false
  /// with the offending line in `bad_line`.
  bool Load(std::string_view bytes, uint64_t hash_key, String* bad_line);
  /// True if the MANIFEST has no lines.
  bool empty() const { return line_starts_.empty(); }
  /// Number of lines read: after a Load that failed, the lines before the
  /// malformed one.
  size_t LineCount() const { return line_starts_.size(); }
  /// Number of distinct runfile paths.
  size_t size() const;
  /// The real path (UTF-8 bytes) of the runfile path `key` (UTF-8 bytes);
  /// the first line of a path wins. `line`, if given, gets that line's index.
  bool Find(std::string_view key, std::string_view* real_path, size_t* line = nullptr) const;
  /// The bytes of line `line` as the file holds them, without its line end.
  std::string_view LineText(size_t line) const;

 private:
  friend struct RunfileMapTesting;

  // The paths of an escaped line, which its bytes do not hold as they
  // stand.
  struct Unescaped {
    uint32_t line;  // index of the line
    uint32_t offset, length;  // of the runfile path, in unescaped_text_
    uint32_t value_offset, value_length;  // of the real path, in unescaped_text_
  };
  const Unescaped* UnescapedOf(size_t line) const;
  uint64_t LineStart(size_t line) const;
  std::string_view KeyOf(size_t line) const;
  std::string_view ValueOf(size_t line) const;
  /// The line an occupied index slot holds.
  static size_t LineOf(uint64_t slot) { return (slot & 0xFFFFFFFF) - 1; }
  void Index() const;

  std::string_view bytes_;
  uint64_t hash_key_ = 0;
  // Where each line starts, in file order: the low 32 bits, and the first
  // line of each further 4 GiB (8 bytes a line is most of the map's memory).
  std::vector<uint32_t> line_starts_;
  std::vector<uint32_t> first_line_above_;
  std::vector<uint32_t> hashes_;   // of each line's runfile path
  std::vector<Unescaped> unescaped_;  // by line
  String unescaped_text_;
  // Built on demand. Open addressing: line index + 1 in the low half (0 is
  // empty), the path's hash in the high half.
  mutable std::vector<uint64_t> slots_;
  mutable size_t distinct_ = 0;
  mutable int lookups_ = 0;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_RUNFILE_MAP_H_
