// SPDX-License-Identifier: MIT
// Wrapping a TrueType font as WOFF 1.0: the header, the table directory, the zlib streams.
#include "fnt/woff.h"

#include <zlib.h>

#include "fnt/sfnt_bytes.h"

namespace {

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

std::vector<uint8_t> woff_from_sfnt(const std::vector<uint8_t>& sfnt) {
  unsigned numTables = unsigned(sfnt[4]) << 8 | sfnt[5];
  struct Table {
    uint32_t tag, origChecksum;
    std::vector<uint8_t> data;  // compressed, or as it is when that is no smaller
    uint32_t origLength;
  };
  std::vector<Table> tables;
  uint32_t totalSfntSize = 12 + 16 * numTables;
  for (unsigned i = 0; i < numTables; i++) {
    size_t entry = 12 + 16 * size_t(i);
    uint32_t offset = u32_at(sfnt, entry + 8), length = u32_at(sfnt, entry + 12);
    const uint8_t* table = sfnt.data() + offset;
    uLongf packed = compressBound(length);
    std::vector<uint8_t> data(packed);
    if (compress2(data.data(), &packed, table, length, Z_DEFAULT_COMPRESSION) == Z_OK &&
        packed < length)
      data.resize(packed);
    else
      data.assign(table, table + length);
    tables.push_back({u32_at(sfnt, entry), u32_at(sfnt, entry + 4), std::move(data), length});
    totalSfntSize += (length + 3) & ~3u;
  }
  uint32_t offset = 44 + 20 * numTables, length = offset;
  for (const Table& t : tables) length += uint32_t(t.data.size() + 3) & ~3u;
  SfntBytes w;
  w.tag("wOFF");                            // signature
  w.uint32(u32_at(sfnt, 0));                // flavor: the sfnt version
  w.uint32(length);                         // length
  w.uint16(numTables);                      // numTables
  w.uint16(0);                              // reserved
  w.uint32(totalSfntSize);                  // totalSfntSize
  w.uint16(1);                              // majorVersion
  w.uint16(0);                              // minorVersion
  for (int i = 0; i < 5; i++) w.uint32(0);  // metaOffset to privLength: no metadata
  for (const Table& t : tables) {
    w.uint32(t.tag);
    w.uint32(offset);                   // offset
    w.uint32(uint32_t(t.data.size()));  // compLength
    w.uint32(t.origLength);             // origLength
    w.uint32(t.origChecksum);           // origChecksum
    offset += uint32_t(t.data.size() + 3) & ~3u;
  }
  for (const Table& t : tables) {
    w.bytes(t.data);
    w.pad4();
  }
  return std::move(w.b);
}
