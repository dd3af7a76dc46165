// Portable code: no system calls.
#include "launcher/portable/supervision.h"

namespace wharf::launcher {

bool EndsPreparingRun(uint32_t event) { return event == kCtrlC || event == kCtrlBreak; }

bool HandleControlEvent(uint32_t event, ChildSupervisor* supervisor) {
  switch (event) {
    case kCtrlC:
    case kCtrlBreak:
      // The child, on the same console, gets the event too and decides; the
      // launcher waits for it and passes on its exit code. The event may
      // arrive after the child has ended: the launcher is finishing then.
      return true;
    case kConsoleClose:
    case kLogoff:
    case kShutdown:
      if (supervisor == nullptr) return false;  // no child (any more)
      // The system ends the launcher once this handler returns. Let the
      // child live on to handle its own event, and hold the launcher until
      // it is done.
      supervisor->ReleaseChildFromJob();
      supervisor->WaitForChild();
      return true;
    default:
      return false;
  }
}

}  // namespace wharf::launcher
