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

#ifdef HEXAYA_FUZZ_SEAL_OGG
// Ogg pages carry a checksum: a mutation left unsealed would only ever test the page check.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int /*seed*/) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  hexaya_fuzz::recitation_clip::SealOggPages(data, size);
  return size;
}
#endif
