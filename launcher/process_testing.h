// The console control handler's view of the running child, apart from the
// system's handler list, for tests.
#ifndef WHARF_LAUNCHER_PROCESS_TESTING_H_
#define WHARF_LAUNCHER_PROCESS_TESTING_H_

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
  /// named before.
  void Set(ChildSupervisor* child);

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  ChildSupervisor* child_ = nullptr;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PROCESS_TESTING_H_
