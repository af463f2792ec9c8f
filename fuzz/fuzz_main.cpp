// One libFuzzer target: HEXAYA_FUZZ_TARGET names the entry of fuzz/entries/entries.h it feeds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/entries/entries.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  hexaya_fuzz::Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hexaya_fuzz::HEXAYA_FUZZ_TARGET::Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
