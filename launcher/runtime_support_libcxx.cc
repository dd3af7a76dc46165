// The launcher is built without exceptions; with clang's toolchain (libc++)
// these replace the runtime's allocation operators and its compiled string
// instantiations, which were built with exceptions and would bring the
// unwinder and the exception runtime along. An allocation failure ends the
// launcher with a "LAUNCHER ERROR: " line and status 1. The GCC build has
// its own (runtime_support.cc): the two runtimes' internals differ.
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>

#include "launcher/messages.h"

template class std::basic_string<char>;
template class std::basic_string<wchar_t>;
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

namespace {

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) wharf::launcher::FatalLauncherError(L"Out of memory");
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// What libc++ calls when an invariant breaks (-fno-exceptions turns its
// throws into this).
void std::__libcpp_verbose_abort(const char* format, ...) {
  wharf::launcher::FatalLauncherError(L"Internal error: %hs", format);
}

// A call through a destroyed object's table; the runtime's own would pull in
// its terminate machinery.
extern "C" void __cxa_pure_virtual() { wharf::launcher::FatalLauncherError(L"Internal error: pure virtual call"); }
