// Portable code: no system calls.
#include "test/pe_image.h"

#include "test/little_endian.h"

namespace wharf::testing {
namespace {

uint32_t Le(const std::string& s, size_t at, int bytes) { return LittleEndianAt(s, at, bytes); }

}  // namespace

bool ReadPeImage(const std::string& b, PeImage* image, std::string* problem) {
  const auto fail = [problem](const char* why) {
    *problem = why;
    return false;
  };
  if (b.size() < 64 || b.compare(0, 2, "MZ") != 0) return fail("no MZ header");
  const size_t pe = Le(b, 60, 4);
  if (pe + 24 > b.size() || b.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return fail("no PE signature");
  image->machine = Le(b, pe + 4, 2);
  const size_t sections = Le(b, pe + 6, 2);
  image->time_stamp = Le(b, pe + 8, 4);
  const size_t optional = pe + 24, optional_size = Le(b, pe + 20, 2);
  if (optional + optional_size > b.size() || optional_size < 112 + 16) return fail("short optional header");
  if (Le(b, optional, 2) != 0x20B) return fail("not PE32+");
  image->subsystem = Le(b, optional + 68, 2);
  const uint32_t import_rva = Le(b, optional + 112 + 8, 4);  // data directory 1
  image->resource_size = Le(b, optional + 112 + 2 * 8 + 4, 4);  // data directory 2
  const size_t table = optional + optional_size;
  if (table + 40 * sections > b.size()) return fail("short section table");
  // The file offset of a relative virtual address, through the sections.
  const auto offset_of = [&](uint32_t rva, size_t* offset) {
    for (size_t i = 0; i < sections; ++i) {
      const size_t s = table + 40 * i;
      const uint32_t va = Le(b, s + 12, 4), raw_size = Le(b, s + 16, 4), raw = Le(b, s + 20, 4);
      if (rva >= va && rva < va + raw_size) {
        *offset = raw + (rva - va);
        return *offset < b.size();
      }
    }
    return false;
  };
  // The application manifest: resource type 24, its first name and first
  // language. Directory offsets are relative to the resource section's
  // start; a high bit marks a subdirectory.
  image->manifest.clear();
  const uint32_t resource_rva = Le(b, optional + 112 + 2 * 8, 4);
  size_t resources = 0;
  if (resource_rva != 0 && offset_of(resource_rva, &resources)) {
    const auto entry = [&](size_t dir, bool by_id, uint32_t id, uint32_t* target) {
      if (dir + 16 > b.size()) return false;
      const size_t named = Le(b, dir + 12, 2), ids = Le(b, dir + 14, 2);
      for (size_t i = 0; i < named + ids; ++i) {
        const size_t e = dir + 16 + 8 * i;
        if (e + 8 > b.size()) return false;
        if (by_id && (i < named || Le(b, e, 4) != id)) continue;
        *target = Le(b, e + 4, 4);
        return true;
      }
      return false;
    };
    uint32_t names = 0, languages = 0, data = 0;
    size_t manifest = 0;
    if (entry(resources, true, 24, &names) && (names & 0x80000000u) &&
        entry(resources + (names & 0x7FFFFFFFu), false, 0, &languages) && (languages & 0x80000000u) &&
        entry(resources + (languages & 0x7FFFFFFFu), false, 0, &data) && !(data & 0x80000000u) &&
        resources + data + 8 <= b.size() && offset_of(Le(b, resources + data, 4), &manifest)) {
      image->manifest = b.substr(manifest, Le(b, resources + data + 4, 4));
    }
  }
  image->imports.clear();
  if (import_rva == 0) return true;
  size_t at = 0;
  if (!offset_of(import_rva, &at)) return fail("the import table lies outside the sections");
  for (;; at += 20) {
    if (at + 20 > b.size()) return fail("the import table runs past the file");
    const uint32_t name_rva = Le(b, at + 12, 4);
    if (name_rva == 0) break;
    size_t name = 0;
    if (!offset_of(name_rva, &name)) return fail("an import name lies outside the sections");
    const size_t end = b.find('\0', name);
    if (end == std::string::npos) return fail("an import name runs past the file");
    image->imports.push_back(b.substr(name, end - name));
  }
  return true;
}

}  // namespace wharf::testing
