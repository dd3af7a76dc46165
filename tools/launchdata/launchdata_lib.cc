// Portable code: no system calls.
#include "tools/launchdata/launchdata_lib.h"

#include <cstdint>
#include <unordered_set>

namespace wharf::launchdata {
namespace {

class EntryList : public launcher::LaunchEntrySink {
 public:
  explicit EntryList(std::vector<Entry>* entries) : entries_(entries) {}
  bool Contains(std::string_view key) const override {
    return keys_.count(std::string(key)) != 0;
  }
  void Add(std::string_view key, std::string_view value) override {
    keys_.insert(std::string(key));
    entries_->emplace_back(std::string(key), std::string(value));
  }

 private:
  std::vector<Entry>* entries_;
  std::unordered_set<std::string> keys_;
};

}  // namespace

bool ParseAssignments(const std::vector<std::string>& arguments, std::vector<Entry>* entries,
                      std::string* error) {
  std::unordered_set<std::string> keys;
  for (const std::string& argument : arguments) {
    const size_t eq = argument.find('=');
    if (eq == std::string::npos) {
      *error = "expected KEY=VALUE, got \"" + argument + "\"";
      return false;
    }
    if (eq == 0) {
      *error = "empty key in \"" + argument + "\"";
      return false;
    }
    std::string key = argument.substr(0, eq);
    if (!keys.insert(key).second) {
      *error = "key \"" + key + "\" given twice";
      return false;
    }
    entries->emplace_back(std::move(key), argument.substr(eq + 1));
  }
  return true;
}

std::string EncodeLaunchData(const std::vector<Entry>& entries, uint64_t launcher_size) {
  std::string out;
  for (const Entry& e : entries) {
    out += e.first;
    out.push_back('=');
    out += e.second;
    out.push_back('\0');
  }
  while ((launcher_size + out.size()) % 8 != 0) out.push_back('\0');
  uint64_t size = out.size();
  for (int i = 0; i < 8; ++i, size >>= 8) out.push_back(static_cast<char>(size & 0xFF));
  return out;
}

bool DecodeLaunchData(launcher::RandomAccessFile* file, std::vector<Entry>* entries,
                      std::string* error) {
  std::string block;
  launcher::LaunchDataError failure;
  EntryList sink(entries);
  if (!launcher::ReadLaunchBlock(file, &block, &failure) ||
      !launcher::ParseLaunchEntries(block.data(), block.size(), &sink, &failure)) {
    *error = launcher::LaunchDataErrorText(failure);
    return false;
  }
  return true;
}

}  // namespace wharf::launchdata
