// The console control handler's view of the run (preparing, or its running
// child), shared by the main thread and the system's handler thread; apart
// from the system's handler list, so that tests can drive it.
#ifndef WHARF_LAUNCHER_PROCESS_INTERNAL_H_
#define WHARF_LAUNCHER_PROCESS_INTERNAL_H_

#include <cstdint>

#include "launcher/portable/supervision.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {

/// The child a control event is for, shared between the main thread and the
/// system's handler thread.
class ControlEventTarget {
 public:
  /// Answers `event` for the child named now (HandleControlEvent), holding
  /// that child for as long as it is used.
  bool Handle(uint32_t event);
  /// Names `child` (null: none); returns only once no handler uses the child
  /// named before. Naming a child ends the preparation.
  void Set(ChildSupervisor* child);
  /// From now until a child is named, an interrupt is recorded, not passed
  /// on (the main thread ends the run); nothing once a child was named.
  void Prepare();
  /// True once an interrupt came while the run was preparing.
  bool Interrupted() const { return interrupted_ != 0; }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  ChildSupervisor* child_ = nullptr;
  bool preparing_ = false;
  bool child_named_ = false;  // a run prepares once, before its child
  volatile LONG interrupted_ = 0;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PROCESS_INTERNAL_H_
