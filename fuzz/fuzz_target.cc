// One libFuzzer entry; the build names the property it checks (FUZZ_CHECK).
#include "fuzz/properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wharf::fuzz::FUZZ_CHECK(data, size);
  return 0;
}
