#include "launcher/process.h"

#include <vector>

#include "launcher/messages.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {

uint32_t StartChildAndWait(const std::wstring& command_line, bool no_window) {
  // CreateProcessW may write to the command line it is given.
  std::vector<wchar_t> buffer(command_line.begin(), command_line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE,
                        no_window ? CREATE_NO_WINDOW : 0, nullptr, nullptr, &startup,
                        &info)) {
    const DWORD code = ::GetLastError();
    const std::string reason = DescribeLastWindowsError();
    ReportLauncherError(L"Cannot launch process: %s\nReason: %hs", command_line.c_str(),
                        reason.c_str());
    return code;
  }
  // Declared in this order so that the process handle closes first.
  cobalt_util::ScopedKernelHandle thread(info.hThread);
  cobalt_util::ScopedKernelHandle process(info.hProcess);
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD exit_code = 0;
  if (!::GetExitCodeProcess(process.get(), &exit_code)) {
    const DWORD code = ::GetLastError();
    const std::string reason = DescribeLastWindowsError();
    ReportLauncherError(L"Cannot read the exit code of the child process: %hs",
                        reason.c_str());
    return code;
  }
  return exit_code;
}

}  // namespace wharf::launcher
