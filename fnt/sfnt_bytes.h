// SPDX-License-Identifier: MIT
// Big-endian bytes of an sfnt table, in the types the font format documents.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SfntBytes {
  std::vector<uint8_t> b;

  void uint8(unsigned v) { b.push_back(uint8_t(v)); }
  void uint16(unsigned v) {
    uint8(v >> 8);
    uint8(v);
  }
  void int16(int v) { uint16(uint16_t(v)); }
  void uint32(uint32_t v) {
    uint16(v >> 16);
    uint16(v & 0xFFFF);
  }
  void fixed(int whole, unsigned fraction = 0) { uint32(uint32_t(whole) << 16 | fraction); }
  void longdatetime(int64_t seconds_since_1904) {
    uint32(uint32_t(uint64_t(seconds_since_1904) >> 32));
    uint32(uint32_t(seconds_since_1904));
  }
  void tag(const char* t) { b.insert(b.end(), t, t + 4); }
  void bytes(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
  void pad4() {
    while (b.size() % 4) b.push_back(0);
  }
  size_t size() const { return b.size(); }
  // Writes a uint32 over four bytes already placed (an offset or a checksum known later).
  void put_uint32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (24 - 8 * i));
  }
};

// The table checksum: the sum of the table as big-endian uint32s, zero-padded.
inline uint32_t sfnt_checksum(const std::vector<uint8_t>& t) {
  uint32_t sum = 0;
  for (size_t i = 0; i < t.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; k++) word = word << 8 | (i + k < t.size() ? t[i + k] : 0);
    sum += word;
  }
  return sum;
}
