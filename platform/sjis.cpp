// SPDX-License-Identifier: MIT
// Shift-JIS and JIS codes, and their Unicode forms: the host's CP932 tables for JIS X 0208 and
// the NEC rows, this file's own for the half-width rows and the user rows.
#include "platform/sjis.h"

#include <cstring>

#include "gaiji/user_codes.h"

bool sjis_lead_byte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool sjis_trail_byte(uint8_t b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

int sjis_last_backslash(const char* s) {
  int last = -1;
  for (int i = 0; s[i];) {
    if (sjis_lead_byte(uint8_t(s[i])) && sjis_trail_byte(uint8_t(s[i + 1]))) {
      i += 2;
      continue;
    }
    if (s[i] == '\\') last = i;
    i++;
  }
  return last;
}

bool sjis_ends_with_backslash(const char* s) {
  size_t n = std::strlen(s);
  return n > 0 && sjis_last_backslash(s) == int(n) - 1;
}

uint16_t sjis_to_jis(uint16_t sjis) {
  unsigned s1 = sjis >> 8, s2 = sjis & 0xFF;
  if (!((s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xEF))) return 0;
  if (s2 < 0x40 || s2 == 0x7F || s2 > 0xFC) return 0;
  unsigned row = (s1 <= 0x9F ? s1 - 0x71 : s1 - 0xB1) * 2 + 1;
  unsigned cell;
  if (s2 >= 0x9F) {
    row++;
    cell = s2 - 0x7E;
  } else {
    cell = s2 - 0x1F - (s2 >= 0x80 ? 1 : 0);
  }
  return uint16_t(row << 8 | cell);
}

uint16_t jis_to_sjis_code(uint16_t jis) {
  unsigned row = jis >> 8, cell = jis & 0xFF;
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return 0;
  unsigned s1 = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
  unsigned s2 = (row & 1) ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
  return uint16_t(s1 << 8 | s2);
}

std::string utf8_of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | cp >> 6);
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | cp >> 12);
    s += char(0x80 | (cp >> 6 & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | cp >> 18);
    s += char(0x80 | (cp >> 12 & 0x3F));
    s += char(0x80 | (cp >> 6 & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// Row 0x2A cells 0x60-0x7E: the kana that JIS X 0201 lacks, as their half-width
// decomposition where one exists.
static const char* const KanaTail[31] = {
    "ヰ", "ヱ", "ヮ", "ヵ", "ヶ", "ｳﾞ", "ｶﾞ", "ｷﾞ", "ｸﾞ", "ｹﾞ", "ｺﾞ", "ｻﾞ", "ｼﾞ", "ｽﾞ", "ｾﾞ", "ｿﾞ",
    "ﾀﾞ", "ﾁﾞ", "ﾂﾞ", "ﾃﾞ", "ﾄﾞ", "ﾊﾞ", "ﾊﾟ", "ﾋﾞ", "ﾋﾟ", "ﾌﾞ", "ﾌﾟ", "ﾍﾞ", "ﾍﾟ", "ﾎﾞ", "ﾎﾟ",
};

static const uint32_t Replacement = 0xFFFD;

// Row 0x2B: the quotes, brackets and the bar; of these only the bar has a half-width form. The
// order of the box-drawing pieces between them is not known, so they have no character.
static const char* row_2b(unsigned cell) {
  static const char* const Quotes[2] = {"〝", "〟"};
  static const char* const Tail[15] = {"’",  "”",  "‘",  "“",  "〔", "〕", "〈", "〉",
                                       "《", "》", "『", "』", "【", "】", "ｰ"};
  if (cell == 0x22 || cell == 0x23) return Quotes[cell - 0x22];
  if (cell >= 0x70 && cell <= 0x7E) return Tail[cell - 0x70];
  return nullptr;
}

std::string jis_to_utf8(uint16_t jis) {
  unsigned row = jis >> 8, cell = jis & 0xFF;
  if (cell < 0x21 || cell > 0x7E) return utf8_of(Replacement);
  if (uint32_t user = user_code_unicode(jis)) return utf8_of(user);
  if (row == 0x29) {
    if (cell == 0x5C) return utf8_of(0x00A5);
    if (cell == 0x7E) return utf8_of(0x203E);
    return utf8_of(cell);
  }
  if (row == 0x2A) return cell < 0x60 ? utf8_of(0xFF61 + cell - 0x21) : KanaTail[cell - 0x60];
  if (row == 0x2B) {
    const char* c = row_2b(cell);
    return c ? std::string(c) : utf8_of(Replacement);
  }
  uint16_t sjis = jis_to_sjis_code(jis);
  if (sjis == 0) return utf8_of(Replacement);
  std::string out;
  if (cp932_to_utf8(sjis, &out) != 0 || out.empty()) return utf8_of(Replacement);
  return out;
}
