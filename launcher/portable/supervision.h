// How the launcher answers console control events while its child runs.
// Portable code: the actions are given through ChildSupervisor.
#ifndef WHARF_LAUNCHER_PORTABLE_SUPERVISION_H_
#define WHARF_LAUNCHER_PORTABLE_SUPERVISION_H_

#include <cstdint>

namespace wharf::launcher {

/// The console events (values of CTRL_*_EVENT).
enum ControlEvent : uint32_t {
  kCtrlC = 0,
  kCtrlBreak = 1,
  kConsoleClose = 2,
  kLogoff = 5,
  kShutdown = 6,
};

/// What the launcher does for the running child.
class ChildSupervisor {
 public:
  virtual ~ChildSupervisor() = default;
  /// Lets the child outlive the launcher's job handle.
  virtual void ReleaseChildFromJob() = 0;
  /// Blocks until the child has ended.
  virtual void WaitForChild() = 0;
};

/// True for the events that end a run still preparing its child (Ctrl-C and
/// Ctrl-Break, as for any console program): the launcher first removes what
/// it made. Other events before the child are left to the system.
bool EndsPreparingRun(uint32_t event);

/// Handles one control event; true if the launcher has dealt with it (it
/// then survives it), false to leave it to the next handler. `supervisor` is
/// null when no child is running.
bool HandleControlEvent(uint32_t event, ChildSupervisor* supervisor);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_SUPERVISION_H_
