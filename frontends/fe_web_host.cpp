// SPDX-License-Identifier: MIT
// What the page's host lacks and the native one has: iconv, and fonts to build the ROM from.
#include "platform/cg.h"
#include "platform/cp932_table.h"
#include "platform/sjis.h"

// CP932 through the table the native build wrote, loaded at start.
int utf8_to_sjis(const std::string& utf8, std::string* sjis) {
  return cp932_table_from_utf8(utf8, sjis);
}

int cp932_to_utf8(uint16_t sjis, std::string* utf8) {
  return cp932_table_to_utf8(sjis, utf8);
}

// The page always takes the ROM from the site's dump, which the native build made from the
// fonts; there are no fonts to read here.
int cg_rom_from_fonts_cached(const std::string&, std::string* err) {
  *err = "the page has no fonts; the ROM comes from the site's font.rom";
  return -1;
}
