// Starting the child process and waiting for it.
#ifndef WHARF_LAUNCHER_PROCESS_H_
#define WHARF_LAUNCHER_PROCESS_H_

#include <cstdint>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// What became of a child: it ran and ended with `exit_code`; or the
/// system's `error` kept it from starting, or from telling its exit code,
/// and a message said so.
struct ChildOutcome {
  bool ran = false;
  uint32_t exit_code = 0;
  uint32_t error = 0;
};

/// Starts the command line of a program whose path is `program_length`
/// characters (inheriting environment, console and directory) and waits
/// without a time limit.
ChildOutcome StartChildAndWait(const WString& command_line, size_t program_length);

/// From now until the child starts, Ctrl-C and Ctrl-Break end the run at its
/// next EndIfInterrupted (and before the child would start), after the fatal
/// error cleanup has removed what the run made.
void EndRunOnInterrupt();
/// Ends the process as an interrupted console program (0xC000013A) if an
/// interrupt came since EndRunOnInterrupt, after the fatal error cleanup.
void EndIfInterrupted();

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PROCESS_H_
