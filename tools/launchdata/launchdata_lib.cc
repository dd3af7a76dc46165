// Portable code: no system calls.
#include "tools/launchdata/launchdata_lib.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "src/main/cpp/util/portable/utf8.h"

namespace wharf::launchdata {
namespace {

// Collects parsed entries in two forms: the caller's vector keeps their order, and the set answers
// Contains without a scan. Contains knows only keys added through this object, not those already
// in the vector. Add does not refuse a duplicate; the caller has to ask first.
class EntryList : public launcher::LaunchEntrySink {
 public:
  explicit EntryList(std::vector<Entry>* entries) : entries_(entries) {}
  bool Contains(std::string_view key) const override {
    return keys_.count(std::string(key)) != 0;
  }
  void Add(std::string_view key, std::string_view value) override {
    keys_.insert(std::string(key));
    // The views are copied into strings, since the block they point into may be gone before the
    // entries are.
    entries_->emplace_back(std::string(key), std::string(value));
  }

 private:
  // Not owned; the vector must outlive the sink.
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
    // Written as a subtraction because offset + size could wrap around. For a 10-byte image,
    // offset 8 and size 4 fail as 4 > 2, while offset 10 and size 0 pass.
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
  }

 private:
  // A reference, not a copy: the image must outlive this object.
  const std::string& bytes_;
};

// Gives the first match, or null if the key is absent; a key with an empty value gives a pointer
// to an empty string. The pointer is valid only while the vector is unchanged.
const std::string* ValueOf(const std::vector<Entry>& entries, const char* key) {
  for (const Entry& e : entries) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}


// Appends `text` as a quoted JSON string. Bytes from 0x80 up are copied as they are, so the result
// is valid JSON only if the text is UTF-8.
void AppendJsonString(const std::string& text, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  out->push_back('"');
  // unsigned char matters: as a signed char, a byte such as 0xC3 would be negative and be escaped
  // as a control character.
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

bool LauncherVersion(launcher::RandomAccessFile* file, std::string* version) {
  uint64_t size = 0;
  if (!file->Size(&size) || size < 64) return false;
  // Reads at most 1 MiB, or the whole file if it is smaller, as ReadAt must fill the buffer
  // completely to succeed.
  std::string head(static_cast<size_t>(size < (1u << 20) ? size : (1u << 20)), '\0');
  if (!file->ReadAt(0, &head[0], head.size()) || head.compare(0, 2, "MZ") != 0) return false;
  // VS_FIXEDFILEINFO starts with its signature, 0xFEEF04BD, on a 4-byte
  // boundary; the file version follows its structure version.
  static const char kSignature[] = "\xBD\x04\xEF\xFE";
  for (size_t at = head.find(kSignature, 0, 4); at != std::string::npos; at = head.find(kSignature, at + 1, 4)) {
    // The four bytes may also turn up by chance, so a match off the boundary, or too near the end
    // to hold the version fields, is passed over and the search goes on one byte later.
    if (at % 4 != 0 || at + 16 > head.size()) continue;
    const auto word = [&head](size_t i) {
      uint32_t v = 0;
      // Builds the value from the highest byte down, as it is stored little-endian; this does not
      // depend on the host's byte order.
      for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(head[i + k]);
      return v;
    };
    const uint32_t ms = word(at + 8), ls = word(at + 12);
    *version = std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) +
               ((ls & 0xFFFF) != 0 ? "." + std::to_string(ls & 0xFFFF) : "");
    return true;
  }
  return false;
}

std::string LaunchKeysTable(bool json) {
  // Indexed by the numeric value of KeyNeed, so the order here must follow that enum, and a new
  // enumerator needs a name here.
  static const char* const kNeeds[] = {"always", "conditional", "optional", "unread"};
  std::string out = json ? "[" : "";
  for (const launcher::LaunchKey& key : launcher::kLaunchKeys) {
    const char* need = kNeeds[static_cast<int>(key.need)];
    // An empty binary_type in the table marks a key that applies to every type.
    const std::string type = *key.binary_type == '\0' ? "all" : key.binary_type;
    if (!json) {
      out += std::string(key.name) + "\t" + type + "\t" + need + (*key.condition ? std::string(" ") + key.condition : "") +
             "\t" + key.meaning + "\n";
      continue;
    }
    // `out` starts as "[", so a length above 1 means an object is already there and a comma is
    // due.
    if (out.size() > 1) out += ",";
    out += "\n  {\"key\": ";
    AppendJsonString(key.name, &out);
    out += ", \"binary_type\": ";
    AppendJsonString(type, &out);
    out += ", \"need\": ";
    AppendJsonString(need, &out);
    out += ", \"condition\": ";
    AppendJsonString(key.condition, &out);
    out += ", \"meaning\": ";
    AppendJsonString(key.meaning, &out);
    out += "}";
  }
  return json ? out + "\n]\n" : out;
}

// Stops at the first problem, so `error` names only one. Warnings are added only after every check
// has passed.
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
  using launcher::KeyNeed;
  // The type decides which keys are required below, so it is settled first.
  const std::string* type = ValueOf(entries, launcher::kBinaryType);
  if (type == nullptr) {
    *error = "key \"binary_type\" is missing: every launcher needs it";
    return false;
  }
  if (*type != "Python" && *type != "Bash" && *type != "Java") {
    *error = "binary_type \"" + *type + "\" is none of Python, Bash and Java (letter case counts)";
    return false;
  }
  // Every key of the table the type always needs, in the table's order; of
  // the conditional ones launchdata can judge, use_zip_file (the others
  // depend on how the copy is run).
  const std::string* main_file = ValueOf(entries, launcher::kPythonFileShortPath);
  for (const launcher::LaunchKey& key : launcher::kLaunchKeys) {
    // Keys that belong to another binary type are not required.
    if (*key.binary_type != '\0' && *type != key.binary_type) continue;
    // use_zip_file is also required when kPythonFileShortPath is absent or empty; with a value
    // there, only the table's kAlways can demand it.
    const bool needed = key.need == KeyNeed::kAlways ||
                        (std::strcmp(key.name, launcher::kUseZipFile) == 0 && (main_file == nullptr || main_file->empty()));
    // Only the key's presence counts here: an empty value is enough.
    if (needed && ValueOf(entries, key.name) == nullptr) {
      *error = "key \"" + std::string(key.name) + "\" is missing: a " + *type + " target needs it" +
               (key.need == KeyNeed::kConditional ? std::string(" ") + key.condition : "");
      return false;
    }
  }
  for (const Entry& e : entries) {
    bool known = false;
    // Looks through the whole table, not only the keys of this type, so a Java key in a Bash
    // target gives no warning.
    for (const launcher::LaunchKey& k : launcher::kLaunchKeys) known = known || e.first == k.name;
    if (!known) warnings->push_back("no launcher reads the key \"" + e.first + "\"");
  }
  return true;
}

// The signature is looked for first, so a signed image gets that reason whatever its last bytes
// are.
std::string LauncherImageProblem(const std::string& image) {
  StringFile file(image);
  uint64_t table = 0, table_size = 0;
  if (launcher::FindCertificateTable(&file, image.size(), &table, &table_size)) {
    return "it is signed: appending to it would break the signature (append to the unsigned launcher, then sign)";
  }
  // The size trailer fills the last 8 bytes, and the size of any written entry is above 0, so a
  // byte other than NUL there is taken for launch data. An image under 8 bytes has no room for a
  // trailer and skips the test.
  if (image.size() >= 8 && image.find_first_not_of('\0', image.size() - 8) != std::string::npos) {
    return "it already carries launch data (a copy made by write?): use the launcher itself";
  }
  return std::string();
}

// `json` is assigned only on success. Entries a=1 and b=2 give {"a":"1","b":"2"} and a newline.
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
    // Only the first "=" splits: "A=b=c" is key "A" with value "b=c", and "A=" is a key with an
    // empty value.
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
    // insert copies the key into the set, which leaves `key` free to be moved into the entry
    // below.
    if (!keys.insert(key).second) {
      *error = "key \"" + key + "\" given twice";
      return false;
    }
    entries->emplace_back(std::move(key), argument.substr(eq + 1));
  }
  return true;
}

// Nothing is escaped: a NUL inside a key or value would look like the end of its entry, so entries
// must not contain one.
std::string EncodeLaunchData(const std::vector<Entry>& entries, uint64_t launcher_size) {
  std::string out;
  for (const Entry& e : entries) {
    out += e.first;
    out.push_back('=');
    out += e.second;
    out.push_back('\0');
  }
  while ((launcher_size + out.size()) % 8 != 0) out.push_back('\0');
  // The size counts the padding but not the trailer. With a 1000-byte launcher and
  // binary_type=Bash, the entry takes 17 bytes; 1017 needs 7 NULs to reach 1024, so the trailer
  // says 24 and the copy ends at 1032, again a multiple of 8.
  uint64_t size = out.size();
  // Lowest byte first, whatever the host's byte order: 24 is written as 0x18 and seven zero bytes.
  for (int i = 0; i < 8; ++i, size >>= 8) out.push_back(static_cast<char>(size & 0xFF));
  return out;
}

// Entries go straight into the caller's vector, which is neither cleared first nor rolled back if
// parsing fails partway.
bool DecodeLaunchData(launcher::RandomAccessFile* file, std::vector<Entry>* entries,
                      std::string* error) {
  cobalt_util::String block;
  launcher::LaunchDataError failure;
  EntryList sink(entries);
  // Parsing runs only if the block was read; either step leaves its reason in the same `failure`.
  if (!launcher::ReadLaunchBlock(file, &block, &failure) ||
      !launcher::ParseLaunchEntries(block.data(), block.size(), &sink, &failure)) {
    *error = std::string(launcher::LaunchDataErrorText(failure));
    return false;
  }
  return true;
}

}  // namespace wharf::launchdata
