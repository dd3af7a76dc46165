#include "launcher/launcher_util.h"

#include <cerrno>

#include "launcher/launcher_util_testing.h"
#include "launcher/messages.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/portable/grow_buffer.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/file.h"

namespace wharf::launcher {
namespace {

// rand_s of the C runtime the launcher already has loaded, found by name:
// under link-time optimisation lld does not resolve its import from the
// bitcode.
int SystemRandom(unsigned int* value) {
  using RandS = int(__cdecl*)(unsigned int*);
  static const RandS rand_s_fn = reinterpret_cast<RandS>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"msvcrt.dll"), "rand_s")));
  return rand_s_fn != nullptr ? rand_s_fn(value) : EINVAL;
}

}  // namespace

std::wstring AbsolutePathOrExit(const std::wstring& path) {
  const std::wstring input = path.c_str();  // up to the first NUL
  std::wstring result;
  std::string error;
  if (!cobalt_util::MakeAbsoluteWindowsPath(input, &result, &error)) {
    FatalLauncherError("Couldn't convert %s to absolute Windows path: %hs", input.c_str(),
                       error.c_str());
  }
  return result;
}

bool IsExistingFile(const std::wstring& path) {
  const DWORD attrs = ::GetFileAttributesW(AbsolutePathOrExit(path).c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsExistingDirectory(const std::wstring& path) {
  const DWORD attrs = ::GetFileAttributesW(AbsolutePathOrExit(path).c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// The attributes of a path with no Windows form are those of nothing.
DWORD QuietAttributes(const std::wstring& path) {
  std::wstring absolute;
  std::string error;
  if (!cobalt_util::MakeAbsoluteWindowsPath(path, &absolute, &error)) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(absolute.c_str());
}

bool IsFileAttributes(DWORD attrs) { return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0; }

}  // namespace

bool NamesExistingFile(const std::wstring& path) { return IsFileAttributes(QuietAttributes(path)); }

bool NamesExistingDirectory(const std::wstring& path) {
  const DWORD attrs = QuietAttributes(path);
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FindOnPath(const std::wstring& file_name, std::wstring* found, std::wstring* path_value) {
  path_value->clear();
  ReadEnvironmentVariable(L"PATH", path_value);
  for (const std::wstring& candidate : PathSearchCandidates(*path_value, file_name)) {
    // A share on PATH is asked as it stands: the launcher's own paths are
    // never network paths, but a directory someone put on PATH may be.
    const bool share = candidate.size() > 1 && (candidate[1] == L'\\' || candidate[1] == L'/');
    if (share ? IsFileAttributes(::GetFileAttributesW(candidate.c_str())) : NamesExistingFile(candidate)) {
      *found = candidate;
      return true;
    }
  }
  return false;
}

bool DeleteFileAt(const std::wstring& path) {
  return ::DeleteFileW(AbsolutePathOrExit(path).c_str()) != 0;
}

bool RemoveDirectoryAt(const std::wstring& path) {
  return ::RemoveDirectoryW(AbsolutePathOrExit(path).c_str()) != 0;
}

bool ReadEnvironmentVariable(const std::wstring& name, std::wstring* value) {
  // A value that does not fit makes the system report the size it needs and
  // leaves the buffer undefined: grow and ask again.
  std::wstring text;
  const bool ok = cobalt_util::FillWithRetry(
      512,
      [&name](wchar_t* buffer, uint32_t size) {
        return static_cast<uint32_t>(::GetEnvironmentVariableW(name.c_str(), buffer, size));
      },
      &text);
  if (!ok) return false;
  *value = text.c_str();
  return true;
}

bool WriteEnvironmentVariable(const std::wstring& name, const std::wstring& value) {
  return ::SetEnvironmentVariableW(name.c_str(), value.c_str()) != 0;
}

void RemoveEnvironmentVariable(const std::wstring& name) { ::SetEnvironmentVariableW(name.c_str(), nullptr); }

std::wstring RandomAlnumString(int length) { return RandomAlnumStringWith(length, SystemRandom); }

std::wstring UniqueAlnumString(int length) {
  return RandomAlnumStringWith(length, [](unsigned int* value) {
    *value = static_cast<unsigned int>(RandomHashKey(0) >> 32);
    return 0;
  });
}

std::wstring RandomAlnumStringWith(int length, RandomSourceFn random) {
  static const wchar_t kAlphabet[] =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring result;
  result.reserve(length > 0 ? static_cast<size_t>(length) : 0);
  for (int i = 0; i < length; ++i) {
    unsigned int value = 0;
    const int error = random(&value);
    if (error != 0) {
      FatalLauncherError("The secure random source failed (rand_s error %d)", error);
    }
    result.push_back(kAlphabet[value % 62]);
  }
  return result;
}

uint64_t RandomHashKey(uint64_t input_size) { return RandomHashKeyWith(input_size, SystemRandom); }

uint64_t RandomHashKeyWith(uint64_t input_size, RandomSourceFn random) {
  unsigned int high = 0, low = 0;
  // The secure source costs every launch that uses it three more DLLs (the C
  // runtime's rand_s loads advapi32): only input large enough to be worth
  // aiming at pays for it.
  if (input_size >= kSecureHashKeyFrom && random(&high) == 0 && random(&low) == 0) {
    return (uint64_t{high} << 32) | low;
  }
  // Otherwise the key only has to differ from run to run and be unknown
  // beforehand: the clock, the process and where its stack lies.
  static uint64_t calls = 0;
  LARGE_INTEGER now = {};
  ::QueryPerformanceCounter(&now);
  const uint64_t where = reinterpret_cast<uintptr_t>(&now);
  // Every step is one-to-one, and the clock plus the count of calls only
  // grows: no two keys of one process are the same.
  uint64_t key = (static_cast<uint64_t>(now.QuadPart) + ++calls * 0x100000001b3ull) * 0x9e3779b97f4a7c15ull;
  key ^= (where ^ (uint64_t{::GetCurrentProcessId()} << 40)) * 0xc2b2ae3d27d4eb4full;
  return key ^ (key >> 29);
}

std::wstring ExecutableLongPath(const std::wstring& path) {
  return ExecutableLongPathWith(path, cobalt_util::GetLongPath);
}

std::wstring ExecutableLongPathWith(const std::wstring& path, GetLongPathFn get_long_path) {
  const std::wstring absolute = AbsolutePathOrExit(path);
  std::wstring long_path;
  const std::wstring error = get_long_path(absolute.c_str(), &long_path);
  if (!error.empty()) {
    ReportLauncherError("Failed to get long path for %s: %s", path.c_str(), error.c_str());
    return cobalt_util::SkipNamespacePrefix(absolute.c_str());
  }
  return cobalt_util::SkipNamespacePrefix(long_path.c_str());
}

bool LowercaseWindowsPath(const std::wstring& path, std::wstring* result) {
  std::string error;
  if (!cobalt_util::AsWindowsPath(path, result, &error)) {
    ReportLauncherError("Failed to normalize %s: %hs", path.c_str(), error.c_str());
    return false;
  }
  *result = cobalt_util::LowercaseAscii(std::move(*result));
  return true;
}

void ReportRelativePathFailure(RelativePathResult result, const std::wstring& path,
                               const std::wstring& base) {
  if (result == RelativePathResult::kMixed) {
    ReportLauncherError(
        "Cannot calculate relative path from an absolute and a non-absolute"
        " path.\npath = %s\nbase = %s",
        path.c_str(), base.c_str());
  } else if (result == RelativePathResult::kDifferentDrives) {
    ReportLauncherError(
        "Cannot calculate relative path from absolute path under different"
        " drives.\npath = %s\nbase = %s",
        path.c_str(), base.c_str());
  }
}

}  // namespace wharf::launcher
