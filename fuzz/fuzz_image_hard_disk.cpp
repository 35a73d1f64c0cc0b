// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the PC-98 partition table of a raw hard disk (its geometry guessed
// from a partition's boot sector): the input, in whole 512-byte sectors, at least eight.
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  size_t sectors = (image.size() + 511) / 512;
  image.resize((sectors < 8 ? 8 : sectors) * 512);
  fuzz_image::run(image);
  return 0;
}
