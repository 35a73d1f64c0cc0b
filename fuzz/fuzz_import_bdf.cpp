// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to mikeron-fnt's importer of a BDF font.
#include "fuzz/fuzz_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_importer(bdf_read, data, size);
}
