// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the FDI/HDI reader: a 32-byte header whose geometry comes from the
// input's first bytes (sector size 2^(7 + n % 6), sectors, heads, cylinders), then the rest of
// the input as the data, whatever size the header claims.
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t sector = 128u << (data[0] % 6), track = data[1] % 64 + 1, heads = data[2] % 16 + 1;
  uint32_t cylinders = data[3] % 128 + 1;
  std::vector<uint8_t> image(32);
  fuzz_image::put(&image, 8, 32, 4);
  fuzz_image::put(&image, 12, sector * track * heads * cylinders, 4);
  fuzz_image::put(&image, 16, sector, 4);
  fuzz_image::put(&image, 20, track, 4);
  fuzz_image::put(&image, 24, heads, 4);
  fuzz_image::put(&image, 28, cylinders, 4);
  image.insert(image.end(), data + 4, data + size);
  fuzz_image::run(image);
  return 0;
}
