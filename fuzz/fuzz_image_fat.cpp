// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the FAT layer as the start of a raw 2HD floppy (boot sector, FATs,
// root directory, first clusters), the rest of its 1,261,568 bytes blank.
#include "fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + (size < 1261568 ? size : 1261568));
  image.resize(1261568);
  fuzz_image::run(image);
  return 0;
}
