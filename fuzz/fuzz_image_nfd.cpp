// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the NFD r0 reader: its identifier over the input, which gives the
// header size, the sector IDs and the sectors.
#include <cstring>

#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (image.size() < 0x120) image.resize(0x120);
  std::memcpy(image.data(), "T98FDDIMAGE.R0", 15);
  fuzz_image::run(image);
  return 0;
}
