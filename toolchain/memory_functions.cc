// memcpy, memmove, memset and memcmp of the launchers' own, for clang through
// Zig: Zig would take them from its compiler runtime, one object whose
// read-only data (about 9 KB of tables for sin, cos, exp and the like, none
// of which the launchers call) comes along with them, and the import library
// of msvcrt.dll cannot stand in for them there (the runtime's come first).
// Built without link-time optimisation and as a freestanding file, so that
// the compiler neither drops these before code generation calls them nor
// turns their loops back into calls of themselves.
#include <cstddef>
#include <cstdint>

namespace {

// A typedef: clang drops both attributes from the same type in a `using`
// declaration, and would then assume aligned words that alias nothing.
typedef uint64_t __attribute__((__may_alias__, __aligned__(1))) Word;

}  // namespace

extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  for (; n >= 8; n -= 8, d += 8, s += 8) *reinterpret_cast<Word*>(d) = *reinterpret_cast<const Word*>(s);
  while (n-- > 0) *d++ = *s++;
  return to;
}

void* memmove(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (d <= s || d >= s + n) return memcpy(to, from, n);
  // Overlapping with the destination above: from the end down.
  d += n, s += n;
  for (; n >= 8; n -= 8) {
    d -= 8, s -= 8;
    *reinterpret_cast<Word*>(d) = *reinterpret_cast<const Word*>(s);
  }
  while (n-- > 0) *--d = *--s;
  return to;
}

void* memset(void* to, int c, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const Word pattern = 0x0101010101010101ull * static_cast<unsigned char>(c);
  for (; n >= 8; n -= 8, d += 8) *reinterpret_cast<Word*>(d) = pattern;
  while (n-- > 0) *d++ = static_cast<unsigned char>(c);
  return to;
}

int memcmp(const void* a, const void* b, size_t n) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++p, ++q) {
    if (*p != *q) return *p < *q ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
