// Starting the child process and waiting for it.
#ifndef WHARF_LAUNCHER_PROCESS_H_
#define WHARF_LAUNCHER_PROCESS_H_

#include <cstdint>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// Starts the command line of `program` (inheriting environment, console and
/// directory), waits without a time limit and returns the child's exit code;
/// reports and returns the system error code when it cannot be started.
uint32_t StartChildAndWait(const WString& command_line, size_t program_length, bool no_window);

/// From now until the child starts, Ctrl-C and Ctrl-Break end the run at its
/// next EndIfInterrupted (and before the child would start), after the fatal
/// error cleanup has removed what the run made.
void EndRunOnInterrupt();
/// Ends the process as an interrupted console program (0xC000013A) if an
/// interrupt came since EndRunOnInterrupt, after the fatal error cleanup.
void EndIfInterrupted();

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PROCESS_H_
