// Portable code: no system calls.
#include "launcher/portable/classpath_jar.h"

#include <cstdint>

#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/portable/wide_string.h"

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

void Put16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr char kManifestName[] = "META-INF/MANIFEST.MF";
constexpr uint32_t kVersionStored = 10;   // 1.0: stored entries only
constexpr uint32_t kMadeByDos20 = 20;     // MS-DOS attributes, version 2.0
constexpr uint32_t kDate1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, time 00:00

// The fields a local header and its central directory record share.
void PutEntryFields(std::string* out, uint32_t crc, uint32_t size) {
  Put16(out, kVersionStored);
  Put16(out, 0);  // flags
  Put16(out, 0);  // method: stored
  Put16(out, 0);  // time
  Put16(out, kDate1980);
  Put32(out, crc);
  Put32(out, size);  // compressed
  Put32(out, size);  // uncompressed
  Put16(out, sizeof(kManifestName) - 1);
  Put16(out, 0);  // extra field
}

}  // namespace

ClassPathEntries ClassPathEntriesOf(const std::vector<WString>& class_path, const WString& launcher_dir,
                                    const WString& from_run, const cobalt_util::WorkingDirectory& cwd) {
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

ClassPathPlan PlanClassPath(const std::vector<ClassPathEntry>& entries, const WString& jar_dir) {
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
    std::string encoded;
    if (!EncodeClassPathEntry(entry, &encoded)) {
      plan.error = ClassPathPlanError::kLoneSurrogate;
      plan.error_path = entry;
      return plan;
    }
    if (e.is_directory) encoded += encoded.empty() ? "./" : "/";
    plan.class_path_text += " " + encoded;
  }
  return plan;
}

bool EncodeClassPathEntry(const WString& entry, std::string* encoded) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string utf8;
  if (!cobalt_util::WideToUtf8Exact(entry, &utf8)) return false;
  // Bytes of non-ASCII characters are all 0x80 or more: percent-encoded below.
  std::string out;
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

std::string ManifestFileBytes(const std::string& class_path_text) {
  std::string out = "Manifest-Version: 1.0\r\n";
  for (size_t at = 0; at < class_path_text.size(); at += 71) {
    if (at > 0) out.push_back(' ');
    out += class_path_text.substr(at, 71);
    out += "\r\n";
  }
  return out;
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t table[256];
  MakeCrcTable(table);
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string ClasspathJarBytes(const std::string& manifest) {
  const uint32_t crc = Crc32(manifest);
  const uint32_t size = static_cast<uint32_t>(manifest.size());
  std::string out;
  Put32(&out, 0x04034b50);  // local file header
  PutEntryFields(&out, crc, size);
  out += kManifestName;
  out += manifest;

  const uint32_t directory_offset = static_cast<uint32_t>(out.size());
  Put32(&out, 0x02014b50);  // central directory record
  Put16(&out, kMadeByDos20);
  PutEntryFields(&out, crc, size);
  Put16(&out, 0);  // comment
  Put16(&out, 0);  // disk
  Put16(&out, 0);  // internal attributes
  Put32(&out, 0);  // external attributes
  Put32(&out, 0);  // offset of the local header
  out += kManifestName;
  const uint32_t directory_size = static_cast<uint32_t>(out.size()) - directory_offset;

  Put32(&out, 0x06054b50);  // end of central directory
  Put16(&out, 0);           // this disk
  Put16(&out, 0);           // the directory's disk
  Put16(&out, 1);           // records on this disk
  Put16(&out, 1);           // records in all
  Put32(&out, directory_size);
  Put32(&out, directory_offset);
  Put16(&out, 0);  // comment
  return out;
}

}  // namespace wharf::launcher
