// Portable code: no system calls.
#include "launcher/portable/classpath_jar.h"

#include <cstdint>

#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

// The CRC-32 table, made once per jar rather than kept in the file (a
// kilobyte of the launcher).
void MakeCrcTable(uint32_t (&table)[256]) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
}

// Little-endian fields, written into a header of fixed size.
unsigned char* Put16(unsigned char* at, uint32_t v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
  return at + 2;
}

unsigned char* Put32(unsigned char* at, uint32_t v) { return Put16(Put16(at, v & 0xFFFF), v >> 16); }

constexpr char kManifestName[] = "META-INF/MANIFEST.MF";
constexpr uint32_t kVersionStored = 10;   // 1.0: stored entries only
constexpr uint32_t kMadeByDos20 = 20;     // MS-DOS attributes, version 2.0
constexpr uint32_t kDate1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, time 00:00

// The fields a local header and its central directory record share.
unsigned char* PutEntryFields(unsigned char* at, uint32_t crc, uint32_t size) {
  at = Put16(at, kVersionStored);
  at = Put16(at, 0);  // flags
  at = Put16(at, 0);  // method: stored
  at = Put16(at, 0);  // time
  at = Put16(at, kDate1980);
  at = Put32(at, crc);
  at = Put32(at, size);  // compressed
  at = Put32(at, size);  // uncompressed
  at = Put16(at, sizeof(kManifestName) - 1);
  return Put16(at, 0);  // extra field
}

void Append(String* out, const unsigned char* from, const unsigned char* to) {
  out->append(reinterpret_cast<const char*>(from), static_cast<size_t>(to - from));
}

}  // namespace

ClassPathEntries ClassPathEntriesOf(const std::vector<WString>& class_path, const cobalt_util::PathKey& launcher_key,
                                    const WString& from_run, const cobalt_util::WorkingDirectory& cwd) {
  const WString& launcher_dir = launcher_key.text();
  ClassPathEntries result;
  for (const WString& path : class_path) {
    ClassPathEntry entry;
    entry.absolute = cobalt_util::IsAbsolutePathW(path);
    if (entry.absolute) {
      if (!cobalt_util::AsWindowsPath(path, cwd, &entry.path, &result.error)) {
        result.error_path = path;
        return result;
      }
      entry.path = cobalt_util::LowercaseAscii(std::move(entry.path));
      result.probes.push_back(entry.path);
    } else {
      entry.path = from_run + path;
      result.probes.push_back(launcher_dir + L"\\" + cobalt_util::LowercaseAscii(path));
    }
    result.entries.push_back(std::move(entry));
  }
  return result;
}

ClassPathPlan PlanClassPath(const std::vector<ClassPathEntry>& entries, const cobalt_util::PathKey& jar_key) {
  const WString& jar_dir = jar_key.text();
  ClassPathPlan plan;
  plan.class_path_text = "Class-Path:";
  for (const ClassPathEntry& e : entries) {
    WString entry = e.path;
    if (e.absolute) {
      if (entry[0] != jar_dir[0]) {
        // A relative URL cannot change drives: reach the entry's directory
        // through a junction beside the jar.
        const WString parent = ParentPathOf(entry);
        size_t k = 0;
        while (k < plan.junctions.size() && plan.junctions[k].target != parent) ++k;
        if (k == plan.junctions.size()) {
          plan.junctions.push_back(
              {jar_dir + L"\\" + cobalt_util::DecimalWide(static_cast<long long>(k)), parent});
        }
        entry = plan.junctions[k].name + L"\\" + LastComponentOf(entry);
      }
      WString relative;
      plan.relative_result = RelativePathFrom(entry, jar_dir, &relative);
      if (plan.relative_result != RelativePathResult::kOk) {
        plan.error = ClassPathPlanError::kRelativePath;
        plan.error_path = entry;
        plan.error_base = jar_dir;
        return plan;
      }
      entry = relative;
    }
    // One "/" between segments and none at the end, no "." segment: URL
    // resolution reads ".." segments the same way. An absolute entry comes
    // simplified, and its relative path from the jar's directory is clean but
    // for the "\\" that ends a path to an ancestor.
    if (!e.absolute || (!entry.empty() && entry.back() == L'\\')) entry = cobalt_util::SimplifyPathW(entry);
    String encoded;
    if (!EncodeClassPathEntry(entry, &encoded)) {
      plan.error = ClassPathPlanError::kLoneSurrogate;
      plan.error_path = entry;
      return plan;
    }
    if (e.is_directory) encoded += encoded.empty() ? "./" : "/";
    plan.class_path_text += ' ';
    plan.class_path_text += encoded;
  }
  return plan;
}

bool EncodeClassPathEntry(const WString& entry, String* encoded) {
  static const char kHex[] = "0123456789ABCDEF";
  String utf8;
  if (!cobalt_util::WideToUtf8Exact(entry, &utf8)) return false;
  // Bytes of non-ASCII characters are all 0x80 or more: percent-encoded below.
  String out;
  for (unsigned char b : utf8) {
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      out.push_back(static_cast<char>(b));
    } else if (b == '\\') {
      out.push_back('/');
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  *encoded = std::move(out);
  return true;
}

String ManifestFileBytes(const String& class_path_text) {
  String out = "Manifest-Version: 1.0\r\n";
  for (size_t at = 0; at < class_path_text.size(); at += 71) {
    if (at > 0) out.push_back(' ');
    out.append(class_path_text, at, 71);
    out += "\r\n";
  }
  return out;
}

uint32_t Crc32(const String& bytes) {
  uint32_t table[256];
  MakeCrcTable(table);
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

String ClasspathJarBytes(const String& manifest) {
  const uint32_t crc = Crc32(manifest);
  const uint32_t size = static_cast<uint32_t>(manifest.size());
  const size_t name_size = sizeof(kManifestName) - 1;
  unsigned char header[46];
  String out;
  out.reserve(30 + name_size + manifest.size() + 46 + name_size + 22);
  Append(&out, header, PutEntryFields(Put32(header, 0x04034b50), crc, size));  // local file header
  out += kManifestName;
  out += manifest;

  const uint32_t directory_offset = static_cast<uint32_t>(out.size());
  unsigned char* at = PutEntryFields(Put16(Put32(header, 0x02014b50), kMadeByDos20), crc, size);  // central directory
  at = Put16(at, 0);  // comment
  at = Put16(at, 0);  // disk
  at = Put16(at, 0);  // internal attributes
  at = Put32(at, 0);  // external attributes
  Append(&out, header, Put32(at, 0));  // offset of the local header
  out += kManifestName;
  const uint32_t directory_size = static_cast<uint32_t>(out.size()) - directory_offset;

  at = Put32(header, 0x06054b50);  // end of central directory
  at = Put16(at, 0);               // this disk
  at = Put16(at, 0);               // the directory's disk
  at = Put16(at, 1);               // records on this disk
  at = Put16(at, 1);               // records in all
  at = Put32(at, directory_size);
  at = Put32(at, directory_offset);
  Append(&out, header, Put16(at, 0));  // comment
  return out;
}

}  // namespace wharf::launcher
