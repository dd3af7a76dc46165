// The launcher is built without exceptions. With GCC's toolchain
// (libstdc++) these replace the runtime's throw helpers and its verbose
// terminate handler (compiled with exceptions, they would bring the
// unwinder, the exception allocator and the thread library along);
// allocation.cc has the allocation operators. A broken invariant
// ends the launcher with a "LAUNCHER ERROR: " line and status 1.
#include "launcher/messages.h"


namespace std {

[[noreturn]] void __throw_bad_alloc() { wharf::launcher::FatalLauncherError("Out of memory"); }
[[noreturn]] void __throw_bad_array_new_length() {
  wharf::launcher::FatalLauncherError("Out of memory");
}
[[noreturn]] void __throw_length_error(const char* what) {
  wharf::launcher::FatalLauncherError("Internal error: length error (%s)", what);
}
[[noreturn]] void __throw_logic_error(const char* what) {
  wharf::launcher::FatalLauncherError("Internal error: logic error (%s)", what);
}
[[noreturn]] void __throw_out_of_range(const char* what) {
  wharf::launcher::FatalLauncherError("Internal error: out of range (%s)", what);
}
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) {
  wharf::launcher::FatalLauncherError("Internal error: out of range (%s)", what);
}
[[noreturn]] void __throw_invalid_argument(const char* what) {
  wharf::launcher::FatalLauncherError("Internal error: invalid argument (%s)", what);
}
[[noreturn]] void __throw_bad_function_call() {
  wharf::launcher::FatalLauncherError("Internal error: bad function call");
}

}  // namespace std

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() {
  wharf::launcher::FatalLauncherError("Internal error: terminate called");
}

}  // namespace __gnu_cxx
