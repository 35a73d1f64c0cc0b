// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the D88 reader: a D88 header (its track table starting after 164
// entries, a 2HD media byte) over the input, which gives the rest.
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (image.size() < 0x2B0) image.resize(0x2B0);
  image[0x1B] = 0x20;
  fuzz_image::put(&image, 0x20, 0x2B0, 4);
  fuzz_image::run(image);
  return 0;
}
