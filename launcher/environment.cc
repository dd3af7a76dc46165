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
  RemoveEnvironmentVariable(name);
  return ::SetEnvironmentVariableW(name, value.c_str()) != 0;
}

void RemoveEnvironmentVariable(const wchar_t* name) {
  // A block that a parent built itself may hold a name more than once (in
  // any letter case), and the system changes or removes only the first: the
  // child would see the stale ones after the launcher's. Each call removes
  // one, until the name is not found.
  wchar_t probe;
  for (int entries = 0; entries < 1 << 16; ++entries) {
    ::SetLastError(ERROR_SUCCESS);
    if (::GetEnvironmentVariableW(name, &probe, 1) == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return;
    if (!::SetEnvironmentVariableW(name, nullptr)) return;
  }
}

bool FindOnPath(const WString& file_name, WString* found, WString* path_value) {
  path_value->clear();
  ReadEnvironmentVariable(L"PATH", path_value);
  for (const WString& candidate : PathSearchCandidates(*path_value, file_name)) {
    // A share on PATH is asked as it stands: the launcher's own paths are
    // never network paths, but a directory someone put on PATH may be.
    const bool share = candidate.size() > 1 && (candidate[1] == L'\\' || candidate[1] == L'/');
    if (share ? IsFileOnShare(candidate) : NamesExistingFile(candidate)) {
      *found = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace wharf::launcher
