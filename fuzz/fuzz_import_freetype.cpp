// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to mikeron-fnt's importer of any font file FreeType might open.
#include "fuzz/fuzz_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_importer(freetype_read, data, size);
}
