// The launcher is built without exceptions. These replace the C++ runtime's
// allocation operators, its throw helpers, its verbose terminate handler and
// its string instantiations (all compiled with exceptions, they would bring
// the unwinder, the exception allocator and the thread library along): an
// allocation failure or a broken invariant ends the launcher with a
// "LAUNCHER ERROR: " line and status 1.
#include <cstdlib>
#include <new>
#include <string>

#include "launcher/messages.h"

template class std::basic_string<char>;
template class std::basic_string<wchar_t>;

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

namespace std {

[[noreturn]] void __throw_bad_alloc() { wharf::launcher::FatalLauncherError(L"Out of memory"); }
[[noreturn]] void __throw_bad_array_new_length() {
  wharf::launcher::FatalLauncherError(L"Out of memory");
}
[[noreturn]] void __throw_length_error(const char* what) {
  wharf::launcher::FatalLauncherError(L"Internal error: length error (%hs)", what);
}
[[noreturn]] void __throw_logic_error(const char* what) {
  wharf::launcher::FatalLauncherError(L"Internal error: logic error (%hs)", what);
}
[[noreturn]] void __throw_out_of_range(const char* what) {
  wharf::launcher::FatalLauncherError(L"Internal error: out of range (%hs)", what);
}
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) {
  wharf::launcher::FatalLauncherError(L"Internal error: out of range (%hs)", what);
}
[[noreturn]] void __throw_invalid_argument(const char* what) {
  wharf::launcher::FatalLauncherError(L"Internal error: invalid argument (%hs)", what);
}
[[noreturn]] void __throw_bad_function_call() {
  wharf::launcher::FatalLauncherError(L"Internal error: bad function call");
}

}  // namespace std

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() {
  wharf::launcher::FatalLauncherError(L"Internal error: terminate called");
}

}  // namespace __gnu_cxx
