#include "launcher/launch_data_file.h"

#include "launcher/portable/launch_data.h"
#include "launcher/files.h"
#include "launcher/messages.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

class MapSink : public LaunchEntrySink {
 public:
  explicit MapSink(LaunchInfoMap* map) : map_(map) {}
  bool Contains(std::string_view key) const override { return map_->contains(key); }
  void Add(std::string_view key, std::string_view value) override {
    map_->emplace(String(key), String(value));
  }

 private:
  LaunchInfoMap* map_;
};

bool Report(const LaunchDataError& error) {
  ReportLauncherError(LaunchDataErrorFormat(error.kind), error.argument.c_str(),
                      error.argument2.c_str());
  return false;
}

}  // namespace

// Goes through emplace, so of two entries with the same key the first wins.
LaunchInfoMap::LaunchInfoMap(std::initializer_list<value_type> entries) {
  for (const value_type& entry : entries) emplace(entry.first, entry.second);
}

LaunchInfoMap::const_iterator LaunchInfoMap::find(std::string_view key) const {
  const_iterator it = entries_.begin();
  while (it != entries_.end() && it->first != key) ++it;
  return it;
}

void LaunchInfoMap::emplace(String key, String value) {
  if (!contains(key)) entries_.emplace_back(std::move(key), std::move(value));
}

bool LoadLaunchData(const WString& path, LaunchInfoMap* map) {
  const AbsolutePath absolute = AbsolutePathOrExit(path);
  cobalt_util::ScopedFileHandle file = cobalt_util::OpenForReading(absolute);
  LaunchDataError error;
  if (!file.valid()) {
    error.kind = LaunchDataError::kCannotOpen;
    return Report(error);
  }
  cobalt_util::WindowsFile reader(std::move(file));
  String block;
  if (!ReadLaunchBlock(&reader, &block, &error)) return Report(error);
  MapSink sink(map);
  return ParseLaunchEntries(block.data(), block.size(), &sink, &error) || Report(error);
}

}  // namespace wharf::launcher
