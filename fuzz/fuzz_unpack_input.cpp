// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the unpacking of a packed font: it never unpacks past its limit, a
// refusal says why, and what is not gzip comes back as it went in.
#include <cstdlib>
#include <cstring>

#include "fnt/packed_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::string err;
  bool gzip = size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
  if (unpack_input(&bytes, &err) != 0) {
    if (err.empty()) std::abort();
    return 0;
  }
  if (bytes.size() > UNPACKED_LIMIT) std::abort();
  if (!gzip && (bytes.size() != size || (size && std::memcmp(bytes.data(), data, size) != 0)))
    std::abort();
  return 0;
}
