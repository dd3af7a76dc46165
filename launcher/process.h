// Starting the child process and waiting for it.
#ifndef WHARF_LAUNCHER_PROCESS_H_
#define WHARF_LAUNCHER_PROCESS_H_

#include <cstdint>
#include <string>

namespace wharf::launcher {

/// Starts the command line (inheriting environment, console and directory),
/// waits without a time limit and returns the child's exit code; reports and
/// returns the system error code when it cannot be started.
uint32_t StartChildAndWait(const std::wstring& command_line, bool no_window);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PROCESS_H_
