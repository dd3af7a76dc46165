#include "launcher/environment.h"

#include "launcher/files.h"
#include "launcher/portable/path_util.h"
#include "src/main/cpp/util/portable/grow_buffer.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

bool ReadEnvironmentVariable(const wchar_t* name, WString* value) {
  // A value that does not fit makes the system report the size it needs and
  // leaves the buffer undefined: grow and ask again.
  WString text;
  const bool ok = cobalt_util::FillWithRetry(
      512,
      [name](wchar_t* buffer, uint32_t size) {
        return static_cast<uint32_t>(::GetEnvironmentVariableW(name, buffer, size));
      },
      &text);
  if (!ok) return false;
  *value = text.c_str();
  return true;
}

bool WriteEnvironmentVariable(const wchar_t* name, const WString& value) {
  return ::SetEnvironmentVariableW(name, value.c_str()) != 0;
}

void RemoveEnvironmentVariable(const wchar_t* name) { ::SetEnvironmentVariableW(name, nullptr); }

bool FindOnPath(const WString& file_name, WString* found, WString* path_value) {
  path_value->clear();
  ReadEnvironmentVariable(L"PATH", path_value);
  for (const WString& candidate : PathSearchCandidates(*path_value, file_name)) {
    // A share on PATH is asked as it stands: the launcher's own paths are
    // never network paths, but a directory someone put on PATH may be.
    const bool share = candidate.size() > 1 && (candidate[1] == L'\\' || candidate[1] == L'/');
    if (share ? IsFileAt(candidate) : NamesExistingFile(candidate)) {
      *found = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace wharf::launcher
