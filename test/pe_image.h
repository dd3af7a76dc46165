// What a Windows executable promises, read from its bytes: the machine, the
// subsystem and the DLLs it imports. Written from the PE format's
// description, for the release gates. Portable code.
#ifndef WHARF_TEST_PE_IMAGE_H_
#define WHARF_TEST_PE_IMAGE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace wharf::testing {

struct PeImage {
  uint32_t machine = 0;    // 0x8664 x86-64, 0xAA64 ARM64
  uint32_t subsystem = 0;  // 3: console
  uint32_t time_stamp = 0;
  uint32_t resource_size = 0;  // of the resource directory (the version)
  std::string manifest;  // the application manifest resource, if any
  std::vector<std::string> imports;  // DLL names, in the file's order
};

/// Reads a PE32+ image; false with the first problem in `problem`.
bool ReadPeImage(const std::string& bytes, PeImage* image, std::string* problem);

}  // namespace wharf::testing

#endif  // WHARF_TEST_PE_IMAGE_H_
