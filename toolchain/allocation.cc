// The launcher is built without exceptions, and so are these replacements
// of the C++ runtime's allocation operators, which the runtime compiled
// with exceptions (they would bring the unwinder
// and the exception runtime along): an allocation failure ends the launcher
// with a "LAUNCHER ERROR: " line and status 1. Both toolchains build this;
// their runtimes' other internals are in libstdcxx_support.cc (GCC's) and
// libcxx_support.cc (clang's).
#include <cstdlib>
#include <new>

#include "launcher/messages.h"

namespace {

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) wharf::launcher::FatalLauncherError("Out of memory");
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
