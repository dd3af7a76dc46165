#include "launcher/launch_data_file.h"

#include "launcher/portable/launch_data.h"
#include "launcher/launcher_util.h"
#include "launcher/messages.h"
#include "launcher/windows_file.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {
namespace {

class MapSink : public LaunchEntrySink {
 public:
  explicit MapSink(LaunchInfoMap* map) : map_(map) {}
  bool Contains(std::string_view key) const override {
    return map_->count(std::string(key)) != 0;
  }
  void Add(std::string_view key, std::string_view value) override {
    map_->emplace(std::string(key), cobalt_util::CstringToWstring(std::string(value)));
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

bool LoadLaunchData(const std::wstring& path, LaunchInfoMap* map) {
  const std::wstring absolute = AbsolutePathOrExit(path);
  // The running executable is open already, so no sharing restriction.
  cobalt_util::ScopedFileHandle file(::CreateFileW(
      absolute.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LaunchDataError error;
  if (!file.valid()) {
    error.kind = LaunchDataError::kCannotOpen;
    return Report(error);
  }
  WindowsRandomAccessFile reader(file.get());
  std::string block;
  if (!ReadLaunchBlock(&reader, &block, &error)) return Report(error);
  MapSink sink(map);
  return ParseLaunchEntries(block.data(), block.size(), &sink, &error) || Report(error);
}

}  // namespace wharf::launcher
