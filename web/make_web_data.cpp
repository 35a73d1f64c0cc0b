// SPDX-License-Identifier: MIT
// mikeron-web-data DIR: writes what the page needs and cannot make itself, from the same code
// the native machine runs at start-up: the character generator's ROM built from the installed
// fonts (DIR/font.rom, the layout of a real machine's dump) and the host's CP932 conversion as
// a table (DIR/cp932.tbl).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cg.h"
#include "platform/cp932_table.h"
#include "platform/sjis.h"

// Every conversion the host's CP932 knows, in both directions. The conversion has no state, so
// a character at a time gives what a whole text would.
static std::vector<uint8_t> cp932_bytes() {
  static uint16_t unicode_of_jis[CP932_JIS_CODES];
  for (int row = 0x21; row <= 0x7E; row++)
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      std::string u;
      if (cp932_to_utf8(jis_to_sjis_code(uint16_t(row << 8 | cell)), &u) != 0) continue;
      // One character of the Basic Multilingual Plane, three UTF-8 bytes at most.
      uint32_t cp = 0;
      const auto* p = reinterpret_cast<const unsigned char*>(u.data());
      if (u.size() == 1) cp = p[0];
      if (u.size() == 2) cp = (p[0] & 0x1F) << 6 | (p[1] & 0x3F);
      if (u.size() == 3) cp = (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
      if (utf8_of(cp) == u) unicode_of_jis[(row - 0x21) * 94 + (cell - 0x21)] = uint16_t(cp);
    }
  std::vector<std::pair<uint16_t, uint16_t>> to_sjis;
  for (uint32_t cp = 1; cp <= 0xFFFF; cp++) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string s;
    if (utf8_to_sjis(utf8_of(cp), &s) != 0 || s.empty() || s.size() > 2) continue;
    uint16_t code = s.size() == 1 ? uint8_t(s[0]) : uint16_t(uint8_t(s[0]) << 8 | uint8_t(s[1]));
    to_sjis.push_back({uint16_t(cp), code});
  }
  return cp932_table_encode(unicode_of_jis, to_sjis);
}

static bool write_file(const std::string& path, const std::vector<uint8_t>& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mikeron-web-data DIR\n");
    return 2;
  }
  std::string dir = argv[1], err;
  if (cg_rom_from_fonts(&err) != 0) {
    std::fprintf(stderr, "mikeron-web-data: %s\n", err.c_str());
    return 1;
  }
  if (cg_rom_write_dump((dir + "/font.rom").c_str()) != 0) {
    std::fprintf(stderr, "mikeron-web-data: cannot write %s/font.rom\n", dir.c_str());
    return 1;
  }
  if (!write_file(dir + "/cp932.tbl", cp932_bytes())) {
    std::fprintf(stderr, "mikeron-web-data: cannot write %s/cp932.tbl\n", dir.c_str());
    return 1;
  }
  return 0;
}
