// SPDX-License-Identifier: MIT
// Unpacking a gzip-packed font within a limit.
#include "fnt/packed_input.h"

#include <zlib.h>

#include <cstring>

namespace {

// Packers are told apart by their first bytes. unpack_input refuses compress and bzip2, leaves
// data without the gzip mark alone, and inflates gzip into a separate vector. That vector is
// swapped in only after every check, so a failure leaves the caller's data as it was.
bool gzip_packed(const std::vector<uint8_t>& d) {
  return d.size() >= 2 && d[0] == 0x1F && d[1] == 0x8B;
}

// compress (".Z") or bzip2 (".bz2").
const char* other_packer(const std::vector<uint8_t>& d) {
  if (d.size() >= 2 && d[0] == 0x1F && d[1] == 0x9D) return "compress";
  if (d.size() >= 3 && std::memcmp(d.data(), "BZh", 3) == 0) return "bzip2";
  return nullptr;
}

}  // namespace

bool packed_input(const std::vector<uint8_t>& data) {
  return gzip_packed(data) || other_packer(data);
}

int unpack_input(std::vector<uint8_t>* data, std::string* err) {
  if (const char* packer = other_packer(*data)) {
    *err = std::string("packed by ") + packer + "; unpack it first, or pack it with gzip";
    return -1;
  }
  if (!gzip_packed(*data)) return 0;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {  // 16: a gzip header, not zlib's
    *err = "cannot unpack it: zlib does not start";
    return -1;
  }
  std::vector<uint8_t> out;
  uint8_t buffer[65536];
  z.next_in = data->data();
  z.avail_in = uInt(data->size());
  int r = Z_OK;
  // A file of several gzip members is unpacked member after member, as gzip -d does.
  while (r != Z_STREAM_END || z.avail_in > 0) {
    // Input left after a member must begin another one: stray bytes there make the whole input
    // fail.
    if (r == Z_STREAM_END && inflateReset(&z) != Z_OK) break;
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END) break;
    size_t n = sizeof buffer - z.avail_out;
    // Tested before the append, so out never passes the limit; exactly UNPACKED_LIMIT bytes still
    // pass.
    if (out.size() + n > UNPACKED_LIMIT) {
      inflateEnd(&z);
      *err = "unpacks to more than " + std::to_string(UNPACKED_LIMIT >> 20) +
             " MB, more than a font of gaiji needs; not read";
      return -1;
    }
    out.insert(out.end(), buffer, buffer + n);
    // With n above 0 the loop goes on, as zlib may still hold output. Here r stays Z_OK, which the
    // test below reports as broken.
    if (r == Z_OK && n == 0 && z.avail_in == 0) break;  // cut short
  }
  inflateEnd(&z);
  if (r != Z_STREAM_END) {
    *err = "cannot unpack it: the gzip stream is broken or cut short";
    return -1;
  }
  if (gzip_packed(out) || other_packer(out)) {
    *err = "packed twice; unpack it first";
    return -1;
  }
  data->swap(out);
  return 0;
}
