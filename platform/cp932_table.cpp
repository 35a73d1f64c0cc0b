// SPDX-License-Identifier: MIT
// CP932 as a table of its own: its bytes, and the two conversions that read it.
#include "platform/cp932_table.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"

// Packs a JIS-to-Unicode array and a list of (Unicode, Shift-JIS) pairs into one byte string, and
// loads such a string back into two file-wide tables. A load has to succeed before either
// conversion finds anything, as the tables start out zero and empty. Going to UTF-8 indexes the
// array by JIS row and cell; coming from UTF-8 decodes each character and searches the sorted
// pairs.
static const char Magic[8] = {'M', 'K', 'C', 'P', '9', '3', '2', '\n'};

static uint16_t UnicodeOfJis[CP932_JIS_CODES];
// Sorted by the Unicode character; a Shift-JIS code below 0x100 is a single byte.
static std::vector<std::pair<uint16_t, uint16_t>> ToSjis;

static void put16(std::vector<uint8_t>* out, unsigned v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}

static uint16_t get16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

std::vector<uint8_t> cp932_table_encode(const uint16_t unicode_of_jis[CP932_JIS_CODES],
                                        const std::vector<std::pair<uint16_t, uint16_t>>& to_sjis) {
  std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
  for (int i = 0; i < CP932_JIS_CODES; i++) put16(&out, unicode_of_jis[i]);
  std::vector<std::pair<uint16_t, uint16_t>> pairs = to_sjis;
  std::sort(pairs.begin(), pairs.end());
  // The count takes 16 bits, so at most 65535 pairs can be written.
  put16(&out, unsigned(pairs.size()));
  for (auto [u, s] : pairs) {
    put16(&out, u);
    put16(&out, s);
  }
  return out;
}

int cp932_table_load(const uint8_t* data, size_t size, std::string* err) {
  size_t head = sizeof Magic + 2 * CP932_JIS_CODES + 2;
  if (size < head || std::memcmp(data, Magic, sizeof Magic) != 0) {
    *err = "not a CP932 table";
    return -1;
  }
  const uint8_t* p = data + sizeof Magic;
  size_t n = get16(p + 2 * CP932_JIS_CODES);
  // The head is 8 + 2 * 8836 + 2 = 17682 bytes, so 3 pairs make exactly 17694. Both size checks
  // come before the first store, so bytes refused here leave the loaded tables alone.
  if (size != head + 4 * n) {
    *err = "the CP932 table is " + std::to_string(size) + " bytes; it must be " +
           std::to_string(head + 4 * n);
    return -1;
  }
  for (int i = 0; i < CP932_JIS_CODES; i++) UnicodeOfJis[i] = get16(p + 2 * i);
  ToSjis.clear();
  ToSjis.reserve(n);
  for (size_t i = 0; i < n; i++)
    ToSjis.push_back({get16(data + head + 4 * i), get16(data + head + 4 * i + 2)});
  // The binary search in cp932_table_from_utf8 relies on this order.
  if (!std::is_sorted(ToSjis.begin(), ToSjis.end())) {
    *err = "the CP932 table is out of order";
    ToSjis.clear();
    return -1;
  }
  return 0;
}

int cp932_table_to_utf8(uint16_t sjis, std::string* utf8) {
  uint16_t jis = sjis_to_jis(sjis);
  int row = jis >> 8, cell = jis & 0xFF;
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return -1;
  // Row 0x30, cell 0x21 gives 15 * 94 + 0 = 1410.
  uint16_t u = UnicodeOfJis[(row - 0x21) * 94 + (cell - 0x21)];
  if (u == 0) return -1;
  *utf8 = utf8_of(u);
  return 0;
}

// The next code point of well-formed UTF-8 at s[*i], or -1 for a broken or overlong sequence.
static long next_code_point(const std::string& s, size_t* i) {
  unsigned c = uint8_t(s[(*i)++]);
  if (c < 0x80) return c;
  int more = c >= 0xF0 && c <= 0xF4  ? 3
             : c >= 0xE0 && c < 0xF0 ? 2
             : c >= 0xC2 && c < 0xE0 ? 1
                                     : -1;
  if (more < 0) return -1;
  // The lead byte keeps 5, 4 or 3 bits for 1, 2 or 3 following bytes: E3 81 82 starts as 3, then
  // becomes 0xC1, then 0x3042.
  unsigned long cp = c & (0x3F >> more);
  for (int k = 0; k < more; k++) {
    if (*i >= s.size() || (uint8_t(s[*i]) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (uint8_t(s[(*i)++]) & 0x3F);
  }
  static const unsigned long Least[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < Least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return long(cp);
}

int cp932_table_from_utf8(const std::string& utf8, std::string* sjis) {
  sjis->clear();
  for (size_t i = 0; i < utf8.size();) {
    long cp = next_code_point(utf8, &i);
    // The table holds 16-bit characters; without this test the cast below would turn 0x10041 into
    // 0x41.
    if (cp < 0 || cp > 0xFFFF) return -1;
    // Second value 0 sorts before any real code, so the search lands on the character's first
    // pair, the one with the lowest Shift-JIS code.
    auto it = std::lower_bound(ToSjis.begin(), ToSjis.end(),
                               std::pair<uint16_t, uint16_t>(uint16_t(cp), 0));
    if (it == ToSjis.end() || it->first != cp) return -1;
    if (it->second >= 0x100) *sjis += char(it->second >> 8);
    *sjis += char(it->second & 0xFF);
  }
  return 0;
}
