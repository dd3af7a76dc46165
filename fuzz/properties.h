// The properties the fuzzers check, one function per target. Each takes raw
// input bytes and aborts (after saying why) when a property fails. The
// Windows tests replay the seed corpora through the same functions.
#ifndef WHARF_FUZZ_PROPERTIES_H_
#define WHARF_FUZZ_PROPERTIES_H_

#include <cstddef>
#include <cstdint>

namespace wharf::fuzz {

using Check = void (*)(const uint8_t* data, size_t size);

void CheckLaunchData(const uint8_t* data, size_t size);
void CheckManifest(const uint8_t* data, size_t size);
void CheckPaths(const uint8_t* data, size_t size);
void CheckRelativePath(const uint8_t* data, size_t size);
void CheckQuoteWindowsArgument(const uint8_t* data, size_t size);
void CheckBashCommand(const uint8_t* data, size_t size);
void CheckWrapperFlags(const uint8_t* data, size_t size);
void CheckClassPath(const uint8_t* data, size_t size);

struct Target {
  const char* name;
  Check check;
};
/// Every target, by the name of its corpus directory.
extern const Target kTargets[8];

}  // namespace wharf::fuzz

#endif  // WHARF_FUZZ_PROPERTIES_H_
