// SPDX-License-Identifier: MIT
// The one call of zlib the machine makes, crc32 (the disk-image journal's checksum), for the
// page, whose C library has no zlib: the same CRC-32 (IEEE 802.3, reflected), one bit at a time.
#pragma once
#include <cstddef>
#include <cstdint>

typedef unsigned int uInt;
typedef unsigned long uLong;

inline uLong crc32(uLong crc, const unsigned char* buf, uInt len) {
  if (!buf) return 0;
  uint32_t c = ~uint32_t(crc);
  for (uInt i = 0; i < len; i++) {
    c ^= buf[i];
    for (int k = 0; k < 8; k++) c = c >> 1 ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}
