#include "launcher/random_values.h"

#include <cerrno>

#include "launcher/messages.h"
#include "launcher/random_values_testing.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

// rand_s of the C runtime the launcher already has loaded, found by name:
// under link-time optimisation lld does not resolve its import from the
// bitcode.
int SystemRandom(unsigned int* value) {
  using RandS = int(__cdecl*)(unsigned int*);
  static const RandS rand_s_fn = reinterpret_cast<RandS>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"msvcrt.dll"), "rand_s")));
  return rand_s_fn != nullptr ? rand_s_fn(value) : EINVAL;
}

}  // namespace

WString RandomAlnumString(int length) { return RandomAlnumStringWith(length, SystemRandom); }

WString UniqueAlnumString(int length) {
  return RandomAlnumStringWith(length, [](unsigned int* value) {
    *value = static_cast<unsigned int>(RandomHashKey(0) >> 32);
    return 0;
  });
}

WString RandomAlnumStringWith(int length, RandomSourceFn random) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  WString result;
  result.reserve(length > 0 ? static_cast<size_t>(length) : 0);
  for (int i = 0; i < length; ++i) {
    unsigned int value = 0;
    const int error = random(&value);
    if (error != 0) {
      FatalLauncherError("The secure random source failed (rand_s error %d)", error);
    }
    result.push_back(static_cast<wchar_t>(kAlphabet[value % 62]));
  }
  return result;
}

uint64_t RandomHashKey(uint64_t input_size) { return RandomHashKeyWith(input_size, SystemRandom); }

uint64_t RandomHashKeyWith(uint64_t input_size, RandomSourceFn random) {
  unsigned int high = 0, low = 0;
  // The secure source costs every launch that uses it three more DLLs (the C
  // runtime's rand_s loads advapi32): only input large enough to be worth
  // aiming at pays for it.
  if (input_size >= kSecureHashKeyFrom && random(&high) == 0 && random(&low) == 0) {
    return (uint64_t{high} << 32) | low;
  }
  // Otherwise the key only has to differ from run to run and be unknown
  // beforehand: the clock, the process and where its stack lies.
  static uint64_t calls = 0;
  LARGE_INTEGER now = {};
  ::QueryPerformanceCounter(&now);
  const uint64_t where = reinterpret_cast<uintptr_t>(&now);
  // Every step is one-to-one, and the clock plus the count of calls only
  // grows: no two keys of one process are the same.
  uint64_t key = (static_cast<uint64_t>(now.QuadPart) + ++calls * 0x100000001b3ull) * 0x9e3779b97f4a7c15ull;
  key ^= (where ^ (uint64_t{::GetCurrentProcessId()} << 40)) * 0xc2b2ae3d27d4eb4full;
  return key ^ (key >> 29);
}

}  // namespace wharf::launcher
