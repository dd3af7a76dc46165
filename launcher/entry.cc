#include "launcher/entry.h"

#include <vector>

#include "launcher/messages.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {
namespace {

unsigned long SystemModuleFileName(wchar_t* buffer, unsigned long size) {
  return ::GetModuleFileNameW(nullptr, buffer, size);
}

ModuleFileNameFn g_module_file_name = SystemModuleFileName;

}  // namespace

void SetModuleFileNameForTesting(ModuleFileNameFn fn) {
  g_module_file_name = fn ? fn : SystemModuleFileName;
}

std::wstring ExecutableFileName() {
  constexpr unsigned long kSize = 32768;
  std::vector<wchar_t> buffer(kSize);
  const unsigned long n = g_module_file_name(buffer.data(), kSize);
  if (n == 0 || n >= kSize) FatalLauncherError(L"Failed to obtain executable filename");
  return std::wstring(buffer.data(), n);
}

}  // namespace wharf::launcher
