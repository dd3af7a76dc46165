// The windowed launcher (launcherw.exe): started without a console, it
// writes its messages where someone will see them.
#ifndef WHARF_LAUNCHER_WINDOWED_H_
#define WHARF_LAUNCHER_WINDOWED_H_

#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// From now on, what the launcher writes to a standard stream it was not
/// given (no handle: nobody would see it) is kept and shown in one message
/// box titled `title` when the process ends, whichever way it ends. Called
/// again, it changes the title.
void ShowUnwrittenTextInAMessageBox(const WString& title);

/// True once ShowUnwrittenTextInAMessageBox was called: the children of a
/// launcher without a console get no console window either.
bool IsWindowed();

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_WINDOWED_H_
