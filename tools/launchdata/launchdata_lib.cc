// Portable code: no system calls.
#include "tools/launchdata/launchdata_lib.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "src/main/cpp/util/portable/utf8.h"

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

// An image held in memory, read as the launcher reads its own file.
class StringFile : public launcher::RandomAccessFile {
 public:
  explicit StringFile(const std::string& bytes) : bytes_(bytes) {}
  bool Size(uint64_t* size) override {
    *size = bytes_.size();
    return true;
  }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
  }

 private:
  const std::string& bytes_;
};

const std::string* ValueOf(const std::vector<Entry>& entries, const char* key) {
  for (const Entry& e : entries) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

// The keys some launcher reads; jar_bin_path is one that older launchers
// read and launch data may still carry.
constexpr const char* kKnownKeys[] = {
    "binary_type",       "workspace_name", "symlink_runfiles_enabled", "python_bin_path",
    "python_file_short_path", "use_zip_file", "bash_bin_path", "bash_file_rlocationpath",
    "java_bin_path",     "java_start_class", "classpath", "jvm_flags", "jar_bin_path",
};

void AppendJsonString(const std::string& text, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  out->push_back('"');
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
    } else if (c == '\n') {
      *out += "\\n";
    } else if (c == '\r') {
      *out += "\\r";
    } else if (c == '\t') {
      *out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      *out += "\\u00";
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 0xF]);
    } else {
      out->push_back(static_cast<char>(c));
    }
  }
  out->push_back('"');
}

}  // namespace

bool CheckLaunchEntries(const std::vector<Entry>& entries, std::string* error, std::vector<std::string>* warnings) {
  if (entries.empty()) {
    *error = "no entries: a copy without launch data runs nothing";
    return false;
  }
  // The launcher reads its launch data as UTF-8: other bytes would reach it
  // as replacement characters, in paths that then name no file.
  for (const Entry& e : entries) {
    if (!cobalt_util::IsValidUtf8(e.first)) {
      *error = "the key \"" + e.first + "\" is not UTF-8: the launcher reads launch data as UTF-8";
      return false;
    }
    if (!cobalt_util::IsValidUtf8(e.second)) {
      *error = "the value of key \"" + e.first + "\" is not UTF-8: the launcher reads launch data as UTF-8";
      return false;
    }
  }
  const std::string* type = ValueOf(entries, "binary_type");
  if (type == nullptr) {
    *error = "key \"binary_type\" is missing: every launcher needs it";
    return false;
  }
  std::vector<const char*> required = {"workspace_name", "symlink_runfiles_enabled"};
  if (*type == "Python") {
    required.push_back("python_bin_path");
    const std::string* main_file = ValueOf(entries, "python_file_short_path");
    if (main_file == nullptr || main_file->empty()) required.push_back("use_zip_file");
  } else if (*type == "Bash") {
    required.insert(required.end(), {"bash_bin_path", "bash_file_rlocationpath"});
  } else if (*type == "Java") {
    required.insert(required.end(), {"java_bin_path", "java_start_class", "jvm_flags"});
  } else {
    *error = "binary_type \"" + *type + "\" is none of Python, Bash and Java (letter case counts)";
    return false;
  }
  for (const char* key : required) {
    if (ValueOf(entries, key) == nullptr) {
      *error = "key \"" + std::string(key) + "\" is missing: a " + *type + " target needs it" +
               (std::strcmp(key, "use_zip_file") == 0 ? " without python_file_short_path" : "");
      return false;
    }
  }
  for (const Entry& e : entries) {
    bool known = false;
    for (const char* k : kKnownKeys) known = known || e.first == k;
    if (!known) warnings->push_back("no launcher reads the key \"" + e.first + "\"");
  }
  return true;
}

std::string LauncherImageProblem(const std::string& image) {
  StringFile file(image);
  uint64_t table = 0, table_size = 0;
  if (launcher::FindCertificateTable(&file, image.size(), &table, &table_size)) {
    return "it is signed: appending to it would break the signature (append to the unsigned launcher, then sign)";
  }
  if (image.size() >= 8 && image.find_first_not_of('\0', image.size() - 8) != std::string::npos) {
    return "it already carries launch data (a copy made by write?): use the launcher itself";
  }
  return std::string();
}

bool EntriesAsJson(const std::vector<Entry>& entries, std::string* json, std::string* error) {
  std::string out = "{";
  for (const Entry& e : entries) {
    if (!cobalt_util::IsValidUtf8(e.first) || !cobalt_util::IsValidUtf8(e.second)) {
      *error = "the entry with key \"" + e.first + "\" is not UTF-8, which JSON cannot hold";
      return false;
    }
    if (out.size() > 1) out += ",";
    AppendJsonString(e.first, &out);
    out += ":";
    AppendJsonString(e.second, &out);
  }
  *json = out + "}\n";
  return true;
}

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
  cobalt_util::String block;
  launcher::LaunchDataError failure;
  EntryList sink(entries);
  if (!launcher::ReadLaunchBlock(file, &block, &failure) ||
      !launcher::ParseLaunchEntries(block.data(), block.size(), &sink, &failure)) {
    *error = std::string(launcher::LaunchDataErrorText(failure));
    return false;
  }
  return true;
}

}  // namespace wharf::launchdata
