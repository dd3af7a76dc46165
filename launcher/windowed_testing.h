// The windowed launcher's message box as a parameter, for tests.
#ifndef WHARF_LAUNCHER_WINDOWED_TESTING_H_
#define WHARF_LAUNCHER_WINDOWED_TESTING_H_

#include <string>
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// MessageBoxW's part here: a title, the text, and whether it tells of an
/// error (then it shows the error icon).
using MessageBoxFn = void (*)(const WString& title, const WString& text, bool error);

/// Shows what was kept so far in one box through `message_box` (nothing if
/// nothing was kept), and forgets it.
void ShowKeptTextWith(MessageBoxFn message_box);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_WINDOWED_TESTING_H_
