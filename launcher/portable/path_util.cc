// Portable code: no system calls.
#include "launcher/portable/path_util.h"

#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

WString LastComponentOf(const WString& path) {
  return WString(path.substr(path.find_last_of(L"/\\") + 1));  // npos + 1: the whole path
}

WString ParentPathOf(const WString& path) {
  const size_t length = cobalt_util::DirectoryPartLength(path);
  return length == WString::npos ? path : WString(path.substr(0, length));
}

bool HasExeSuffix(const WString& path) {
  if (path.size() < 4) return false;
  static const wchar_t kSuffix[] = L".exe";
  for (size_t i = 0; i < 4; ++i) {
    if (cobalt_util::AsciiLowercase(path[path.size() - 4 + i]) != kSuffix[i]) return false;
  }
  return true;
}

WString WithExeSuffix(const WString& path) {
  return HasExeSuffix(path) ? path : path + L".exe";
}

WString WithoutExeSuffix(const WString& path) {
  return HasExeSuffix(path) ? WString(path.substr(0, path.size() - 4)) : path;
}

std::vector<WString> PathSearchCandidates(const WString& path_value, const WString& file_name) {
  std::vector<WString> candidates;
  size_t i = 0;
  while (i <= path_value.size()) {
    // A quoted section is one piece of an element, ";" and all, as cmd.exe
    // reads PATH; the quotes themselves are dropped.
    WString dir;
    bool quoted = false;
    for (; i < path_value.size() && (quoted || path_value[i] != L';'); ++i) {
      if (path_value[i] == L'"') {
        quoted = !quoted;
      } else {
        dir.push_back(path_value[i]);
      }
    }
    ++i;
    // Only a drive's root or a network share anchors an element; anything
    // else ("", ".", "bin", "\\bin", "c:bin") depends on where the user stands.
    const bool drive_rooted = dir.size() >= 3 && dir[1] == L':' && cobalt_util::IsAbsolutePathW(dir);
    const bool network = dir.size() > 2 && (dir[0] == L'\\' || dir[0] == L'/') && (dir[1] == L'\\' || dir[1] == L'/');
    if (!drive_rooted && !network) continue;
    const wchar_t last = dir.back();
    if (last != L'\\' && last != L'/') dir.push_back(L'\\');
    candidates.push_back(dir + file_name);
  }
  return candidates;
}

// Finds the shared leading directories, climbs out of what remains of `base`, then appends the
// rest of `path`. From c:\a\b to c:\x\y the last shared backslash is at 2, so two steps up and
// "x\y" follow. Characters are compared exactly, including case, and `result` is written only for
// kOk.
RelativePathResult RelativePathFrom(const WString& path, const WString& base,
                                    WString* result) {
  const bool path_absolute = cobalt_util::IsAbsolutePathW(path);
  const bool base_absolute = cobalt_util::IsAbsolutePathW(base);
  if (path_absolute != base_absolute) return RelativePathResult::kMixed;
  if (path_absolute && path[0] != base[0]) return RelativePathResult::kDifferentDrives;

  // Index i of the first difference, b of the last backslash both share.
  const size_t np = path.size();
  const size_t nb = base.size();
  size_t i = 0;
  long b = -1;
  while (true) {
    const bool path_end = i >= np;
    const bool base_end = i >= nb;
    if (path_end || base_end) break;
    if (path[i] != base[i]) break;
    if (path[i] == L'\\') b = static_cast<long>(i);
    ++i;
  }
  const bool path_end = i >= np;
  const bool base_end = i >= nb;
  if (path_end && base_end) {
    result->clear();
    return RelativePathResult::kOk;
  }
  long s = b;
  // One path ended where the other has a backslash, so the whole last component is shared. For
  // c:\a\b from c:\a this moves `s` from 2 to 4 and gives "b"; without it the result would be
  // "..\a\b".
  if ((base_end && path[i] == L'\\') || (!base_end && base[i] == L'\\' && path_end)) {
    s = static_cast<long>(i);
  }
  WString out;
  // One step for the first component left in `base`, and one more for each backslash after it.
  if (static_cast<size_t>(s + 1) < nb) {
    out += L"..\\";
    for (size_t k = static_cast<size_t>(s + 1); k < nb; ++k) {
      if (base[k] == L'\\') out += L"..\\";
    }
  }
  // `s` equals `np` when `path` ended at a backslash of `base`: nothing is left to append, and
  // substr(np + 1) would be out of range. With no shared backslash `s` is -1, and the whole path
  // is appended.
  if (static_cast<size_t>(s) != np || s < 0) out += path.substr(static_cast<size_t>(s + 1));
  *result = std::move(out);
  return RelativePathResult::kOk;
}

}  // namespace wharf::launcher
