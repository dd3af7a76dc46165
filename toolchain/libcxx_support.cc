// The launcher is built without exceptions. With clang's toolchain
// (libc++) these replace the internals that the runtime compiled with
// exceptions and that the launcher's code reaches (they would bring the
// unwinder and the exception runtime along); allocation.cc has the
// allocation operators. A broken invariant ends the launcher with a
// "LAUNCHER ERROR: " line and status 1.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "launcher/messages.h"

template std::string std::operator+(const char*, const std::string&);

// The table sizes of std::unordered_map: the smallest prime at least `n`.
// The runtime's own throws on overflow, which no table here comes near.
std::size_t std::__next_prime(std::size_t n) {
  if (n <= 2) return 2;
  for (n |= 1;; n += 2) {
    bool prime = true;
    for (std::size_t d = 3; d <= n / d; d += 2) {
      if (n % d == 0) {
        prime = false;
        break;
      }
    }
    if (prime) return n;
  }
}

// What libc++ calls when an invariant breaks (-fno-exceptions turns its
// throws into this).
void std::__libcpp_verbose_abort(const char* format, ...) {
  wharf::launcher::FatalLauncherError("Internal error: %hs", format);
}

// A call through a destroyed object's table; the runtime's own would pull in
// its terminate machinery.
extern "C" void __cxa_pure_virtual() { wharf::launcher::FatalLauncherError("Internal error: pure virtual call"); }
