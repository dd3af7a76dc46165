// The launcher is built without exceptions. With clang's toolchain
// (libc++) these replace the internals that the runtime compiled with
// exceptions and that the launcher's code reaches (they would bring the
// unwinder and the exception runtime along); allocation.cc has the
// allocation operators. A broken invariant ends the launcher with a
// "LAUNCHER ERROR: " line and status 1.
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "launcher/messages.h"

// What libc++ calls when an invariant breaks (-fno-exceptions turns its
// throws into this), and what the launcher's string types call with "%s"
// and their own text.
void std::__libcpp_verbose_abort(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = std::strcmp(format, "%s") == 0 ? va_arg(args, const char*) : format;
  va_end(args);
  wharf::launcher::FatalLauncherError("Internal error: %s", text);
}

// A call through a destroyed object's table; the runtime's own would pull in
// its terminate machinery.
extern "C" void __cxa_pure_virtual() { wharf::launcher::FatalLauncherError("Internal error: pure virtual call"); }
