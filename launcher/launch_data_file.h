// The launch data at the end of this launcher copy's own file, read into a
// LaunchInfoMap (the block's format is launcher/portable/launch_data).
#ifndef WHARF_LAUNCHER_LAUNCH_DATA_FILE_H_
#define WHARF_LAUNCHER_LAUNCH_DATA_FILE_H_

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// Key to value, both UTF-8 as the block holds them, filled once from the
/// launch data: a value becomes wide where it is used as wide text. A launch
/// block holds a handful of keys: they are found by a scan, in the order
/// they were added.
class LaunchInfoMap {
 public:
  using value_type = std::pair<String, String>;
  using const_iterator = std::vector<value_type>::const_iterator;

  LaunchInfoMap() = default;
  LaunchInfoMap(std::initializer_list<value_type> entries);

  /// The entry of `key`, or end().
  const_iterator find(std::string_view key) const;
  const_iterator end() const { return entries_.end(); }
  bool contains(std::string_view key) const { return find(key) != end(); }
  /// Adds `key` unless it is there already (the value it has is kept).
  void emplace(String key, String value);

 private:
  std::vector<value_type> entries_;
};

/// Fills `map` from the end of the file at `path`; false after a report.
bool LoadLaunchData(const WString& path, LaunchInfoMap* map);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCH_DATA_FILE_H_
