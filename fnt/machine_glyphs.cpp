// SPDX-License-Identifier: MIT
// Finding the machine's code, and so its glyph, of each character of a document.
#include "fnt/machine_glyphs.h"

#include <cstring>
#include <unordered_map>

#include "platform/cg.h"
#include "platform/sjis.h"

namespace {

// The ROM the editor starts with: installed with the programs, else built from the fonts.
int load_rom(std::string* err) {
  static bool loaded = false;
  if (loaded) return 0;
  std::string warning;
  if (cg_rom_installed_or_fonts(cg_installed_rom_path(), cg_rom_cache_path(), &warning, err) != 0)
    return -1;
  loaded = true;
  return 0;
}

// The inverse of the machine's jis_to_utf8 over the double-byte codes of the ROM: the first code
// of each character.
struct FullWidthCode {
  uint16_t jis;
  bool half;
};
const std::unordered_map<uint32_t, FullWidthCode>& codes_of_characters() {
  static std::unordered_map<uint32_t, FullWidthCode> map;
  if (!map.empty()) return map;
  for (unsigned row = 0x21; row <= 0x7C; row++) {
    for (unsigned cell = 0x21; cell <= 0x7E; cell++) {
      uint16_t jis = uint16_t(row << 8 | cell);
      if (cg_is_user_code(jis)) continue;
      std::string c = jis_to_utf8(jis);
      // One character: decode the UTF-8 of one code point.
      const auto* b = reinterpret_cast<const uint8_t*>(c.data());
      uint32_t u = c.size() == 1   ? b[0]
                   : c.size() == 2 ? uint32_t(b[0] & 0x1F) << 6 | (b[1] & 0x3F)
                   : c.size() == 3
                       ? uint32_t(b[0] & 0x0F) << 12 | uint32_t(b[1] & 0x3F) << 6 | (b[2] & 0x3F)
                       : 0xFFFD;
      if (u == 0xFFFD) continue;
      bool half;
      cg_glyph(jis, &half);
      map.emplace(u, FullWidthCode{jis, half});
    }
  }
  return map;
}

void box(TtfCharacter* g) {
  std::memset(g->pattern, 0, sizeof g->pattern);
  for (int y = 1; y <= 14; y++)
    for (int x = 2; x <= 13; x++)
      if (y == 1 || y == 14 || x == 2 || x == 13) glyph_set_dot(g->pattern, x, y);
}

}  // namespace

int machine_glyphs(const std::vector<uint32_t>& unicodes, std::vector<TtfCharacter>* glyphs,
                   std::string* err) {
  glyphs->clear();
  if (unicodes.empty()) return 0;
  if (load_rom(err) != 0) return -1;
  for (uint32_t u : unicodes) {
    if (u < 0x20 || u == 0x7F || (u >= USER_UNICODE_FIRST && u <= USER_UNICODE_LAST)) continue;
    TtfCharacter g{u, 8, {}};
    int ank = u >= 0x20 && u < 0x7F        ? int(u)
              : u >= 0xFF61 && u <= 0xFF9F ? int(0xA1 + (u - 0xFF61))
                                           : -1;
    if (ank >= 0) {
      const uint8_t* rows = cg_ank(uint8_t(ank));
      for (int y = 0; y < 16; y++) g.pattern[2 * y] = rows[y];
    } else if (u >= 0xFFFF) {
      continue;  // beyond what the font holds; the browser draws it
    } else {
      auto found = codes_of_characters().find(u);
      g.width = 16;
      if (found == codes_of_characters().end()) {
        box(&g);
      } else {
        bool half;
        const uint8_t* p = cg_glyph(found->second.jis, &half);
        if (half) {
          g.width = 8;
          for (int y = 0; y < 16; y++) g.pattern[2 * y] = p[y];
        } else {
          std::memcpy(g.pattern, p, 32);
        }
      }
    }
    glyphs->push_back(g);
  }
  return 0;
}
