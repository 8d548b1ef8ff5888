// The libFuzzer entry of one target, named by TESSARINE_FUZZ_ENTRY when this file is compiled.
#include "fuzz_targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return tessarine::fuzz::TESSARINE_FUZZ_ENTRY(data, size);
}
