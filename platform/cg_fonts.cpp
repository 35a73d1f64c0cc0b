// SPDX-License-Identifier: MIT
// The ROM built from Debian's bitmap fonts (Shinonome and GNU Unifont) read through FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <malloc.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cg.h"
#include "platform/cg_tables.h"
#include "platform/sjis.h"

std::string CgFontDir;

static const char* const KanjiFont = "shnmk16.pcf.gz";    // JIS X 0208, charcode = JIS code
static const char* const AnkFont = "shnm8x16r.pcf.gz";    // JIS X 0201, charcode = the code
static const char* const UnicodeFont = "unifont.pcf.gz";  // charcode = Unicode

// A PCF font decompressed into memory; FreeType reads it in place, so data outlives face.
struct BitmapFont {
  std::vector<uint8_t> data;
  FT_Face face = nullptr;
  int ascent = 0;
};

// One dot row of a 16-dot-wide cell, the high bit leftmost.
typedef uint16_t Rows[16];

static std::string font_dir() {
  if (!CgFontDir.empty()) return CgFontDir;
  const char* env = std::getenv("MIKERON_FONT_DIR");
  if (env && *env) return env;
  return "/usr/share/fonts/X11/misc";
}

// Decompresses a whole .gz file. zlib by hand: FreeType's own gzip stream re-inflates on seeks.
static bool gunzip(const std::string& path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> gz;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) gz.insert(gz.end(), chunk, chunk + n);
  bool read_ok = !std::ferror(f);
  std::fclose(f);
  if (!read_ok || gz.size() < 18) return false;
  // The trailer holds the size modulo 2^32: a good first guess, grown if it is wrong.
  size_t size = size_t(gz[gz.size() - 4]) | size_t(gz[gz.size() - 3]) << 8 |
                size_t(gz[gz.size() - 2]) << 16 | size_t(gz[gz.size() - 1]) << 24;
  out->resize(size > 0 && size < (64u << 20) ? size : gz.size() * 4);
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  z.next_in = gz.data();
  z.avail_in = uInt(gz.size());
  size_t done = 0;
  int rc;
  do {
    if (done == out->size()) out->resize(out->size() * 2);
    z.next_out = out->data() + done;
    z.avail_out = uInt(out->size() - done);
    rc = inflate(&z, Z_NO_FLUSH);
    done = out->size() - z.avail_out;
  } while (rc == Z_OK);
  inflateEnd(&z);
  out->resize(done);
  return rc == Z_STREAM_END;
}

static bool font_open(FT_Library lib, const std::string& path, BitmapFont* font, std::string* err) {
  if (!gunzip(path, &font->data) ||
      FT_New_Memory_Face(lib, font->data.data(), FT_Long(font->data.size()), 0, &font->face) != 0) {
    *err = "cannot read the font " + path;
    font->data = std::vector<uint8_t>();
    return false;
  }
  FT_Face face = font->face;
  // A PCF font has one charmap in the font's own encoding; FreeType selects it only when it is
  // Unicode, so select it by hand.
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
  font->ascent = int(face->size->metrics.ascender >> 6);
  if (font->ascent <= 0) font->ascent = 14;
  return true;
}

static void font_close(BitmapFont* font) {
  if (font->face) FT_Done_Face(font->face);
  font->face = nullptr;
  font->data = std::vector<uint8_t>();
}

// Draws a glyph into the 16 x 16 cell where the font places it (its top against the ascent).
// false when the font lacks the charcode; *width is the glyph's advance.
static bool render(const BitmapFont& font, uint32_t charcode, Rows rows, int* width) {
  std::memset(rows, 0, sizeof(Rows));
  FT_UInt index = FT_Get_Char_Index(font.face, charcode);
  if (index == 0 || FT_Load_Glyph(font.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
    return false;
  FT_GlyphSlot slot = font.face->glyph;
  const FT_Bitmap& b = slot->bitmap;
  int pitch = b.pitch;
  const uint8_t* top = b.buffer + (pitch < 0 ? (int(b.rows) - 1) * -pitch : 0);
  int left = slot->bitmap_left;
  for (int y = 0; y < int(b.rows); y++) {
    int ty = font.ascent - slot->bitmap_top + y;
    if (ty < 0 || ty > 15) continue;
    const uint8_t* src = top + y * pitch;
    if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
      // The row left-aligned in 32 bits, then moved to its column: bit 31 is column 0.
      uint32_t bits = 0;
      int width = int(b.width) < 24 ? int(b.width) : 24;
      for (int i = 0; i * 8 < width; i++) bits |= uint32_t(src[i]) << (24 - 8 * i);
      if (width < 32) bits &= ~(0xFFFFFFFFu >> width);
      if (left >= 0)
        bits = left < 32 ? bits >> left : 0;
      else
        bits = -left < 32 ? bits << -left : 0;
      rows[ty] = uint16_t(bits >> 16);
    } else {
      for (int x = 0; x < int(b.width); x++) {
        int tx = left + x;
        if (tx >= 0 && tx <= 15 && src[x] >= 128) rows[ty] |= uint16_t(0x8000 >> tx);
      }
    }
  }
  *width = int(slot->advance.x >> 6);
  return true;
}

static void store_full(uint16_t code, const Rows rows) {
  uint8_t* p = CgFull[(code >> 8) - CG_FIRST_ROW][(code & 0xFF) - 0x21];
  for (int y = 0; y < 16; y++) {
    p[2 * y] = uint8_t(rows[y] >> 8);
    p[2 * y + 1] = uint8_t(rows[y]);
  }
}

// A half-width cell; a full-width glyph is narrowed by OR-ing each pair of columns, which keeps
// every stroke.
static void store_half(uint16_t code, const Rows rows, int width) {
  uint8_t* p = CgHalf[(code >> 8) - CG_HALF_FIRST_ROW][(code & 0xFF) - 0x21];
  for (int y = 0; y < 16; y++) {
    if (width <= 8) {
      p[y] = uint8_t(rows[y] >> 8);
      continue;
    }
    uint8_t narrow = 0;
    for (int i = 0; i < 8; i++)
      if (rows[y] & (0xC000 >> (2 * i))) narrow |= uint8_t(0x80 >> i);
    p[y] = narrow;
  }
}

static bool is_half_code(uint16_t code) {
  int row = code >> 8;
  return row >= CG_HALF_FIRST_ROW && row < CG_HALF_FIRST_ROW + CG_HALF_ROWS;
}

// Code points of a UTF-8 string (well-formed, from this file's own tables).
static std::vector<uint32_t> code_points(const char* s) {
  std::vector<uint32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    while (more-- > 0 && *p) c = c << 6 | (*p++ & 0x3F);
    out.push_back(c);
  }
  return out;
}

// One iconv conversion of a short byte string; false when the converter has no mapping.
static bool convert(iconv_t cd, const void* in, size_t in_bytes, uint8_t* out, size_t* out_bytes) {
  char* ip = const_cast<char*>(static_cast<const char*>(in));
  char* op = reinterpret_cast<char*>(out);
  size_t room = *out_bytes;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &in_bytes, &op, &room) == size_t(-1) || in_bytes != 0) return false;
  *out_bytes = *out_bytes - room;
  return true;
}

// The JIS X 0208 code of a Unicode character, 0 when it has none (EUC-JP is JIS X 0208 + 0x8080).
static uint16_t jis0208_of(iconv_t to_euc, uint32_t u) {
  uint8_t in[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  uint8_t out[8];
  size_t n = sizeof out;
  if (!convert(to_euc, in, 4, out, &n) || n != 2 || out[0] < 0xA1 || out[1] < 0xA1) return 0;
  return uint16_t((out[0] & 0x7F) << 8 | (out[1] & 0x7F));
}

// The Unicode character of a CP932 double-byte code, 0 when CP932 leaves it unassigned.
static uint32_t unicode_of_cp932(iconv_t from_cp932, uint16_t sjis) {
  uint8_t in[2] = {uint8_t(sjis >> 8), uint8_t(sjis)};
  uint8_t out[8];
  size_t n = sizeof out;
  if (!convert(from_cp932, in, 2, out, &n) || n != 4) return 0;
  return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
}

// A pattern that is not a plain JIS X 0208 or JIS X 0201 glyph: taken from Shinonome when the
// character is in JIS X 0208 (so that it looks like its twin there), else from Unifont.
struct Derived {
  uint16_t code;     // the cell it fills
  uint16_t jis;      // its JIS X 0208 twin in Shinonome, or 0
  uint32_t unicode;  // the character in Unifont
  bool done;
};

// Half-width cells with no JIS X 0201 code, in cell order from the first code.
static const struct {
  uint16_t first;
  const char* chars;
} HalfExtras[] = {
    {0x2A60, "ヰヱヮヵヶ"},  // no half-width base: narrowed
    {0x2B22, "〝〟"},
    {0x2B70, "’”‘“〔〕〈〉《》『』【】ー"},
};

static std::vector<Derived> derived_cells(std::string* err) {
  std::vector<Derived> cells;
  iconv_t to_euc = iconv_open("EUC-JP", "UTF-32LE");
  iconv_t from_cp932 = iconv_open("UTF-32LE", "CP932");
  if (to_euc == iconv_t(-1) || from_cp932 == iconv_t(-1)) {
    *err = "the C library lacks the EUC-JP or CP932 conversion (iconv)";
    if (to_euc != iconv_t(-1)) iconv_close(to_euc);
    if (from_cp932 != iconv_t(-1)) iconv_close(from_cp932);
    return cells;
  }
  for (const auto& extra : HalfExtras) {
    uint16_t code = extra.first;
    for (uint32_t u : code_points(extra.chars))
      cells.push_back({code++, jis0208_of(to_euc, u), u, false});
  }
  // The NEC special characters and the NEC-selected extension kanji: CP932 holds them at the
  // Shift-JIS codes of their JIS codes.
  static const int CodePageRows[] = {0x2D, 0x79, 0x7A, 0x7B, 0x7C};
  for (int row : CodePageRows) {
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      uint16_t code = uint16_t(row << 8 | cell);
      uint32_t u = unicode_of_cp932(from_cp932, jis_to_sjis_code(code));
      if (u) cells.push_back({code, jis0208_of(to_euc, u), u, false});
    }
  }
  iconv_close(to_euc);
  iconv_close(from_cp932);
  return cells;
}

static void store_derived(Derived* d, const Rows rows, int width) {
  // An 8-dot glyph in a full-width cell is already in its left half.
  if (is_half_code(d->code))
    store_half(d->code, rows, width);
  else
    store_full(d->code, rows);
  d->done = true;
}

static void fill_from_kanji_font(const BitmapFont& font, std::vector<Derived>* derived) {
  Rows rows;
  int width;
  for (int row = CG_FIRST_ROW; row <= 0x74; row++) {
    if (row > 0x28 && row < 0x30) continue;  // rows 0x29-0x2F are not JIS X 0208
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      uint16_t code = uint16_t(row << 8 | cell);
      if (render(font, code, rows, &width)) store_full(code, rows);
    }
  }
  for (Derived& d : *derived)
    if (d.jis && render(font, d.jis, rows, &width)) store_derived(&d, rows, width);
}

// Row 0x2A from cell 0x65: ヴ and the voiced and semi-voiced katakana, each the half-width kana
// with its mark drawn in.
enum { DAKUTEN = 1, HANDAKUTEN = 2 };
// clang-format off
static const uint8_t MarkedKana[][2] = {
    {0xB3, DAKUTEN},                                                                      // ヴ
    {0xB6, DAKUTEN}, {0xB7, DAKUTEN}, {0xB8, DAKUTEN}, {0xB9, DAKUTEN}, {0xBA, DAKUTEN},  // ガ-ゴ
    {0xBB, DAKUTEN}, {0xBC, DAKUTEN}, {0xBD, DAKUTEN}, {0xBE, DAKUTEN}, {0xBF, DAKUTEN},  // ザ-ゾ
    {0xC0, DAKUTEN}, {0xC1, DAKUTEN}, {0xC2, DAKUTEN}, {0xC3, DAKUTEN}, {0xC4, DAKUTEN},  // ダ-ド
    {0xCA, DAKUTEN}, {0xCA, HANDAKUTEN}, {0xCB, DAKUTEN}, {0xCB, HANDAKUTEN},  // バ パ ビ ピ
    {0xCC, DAKUTEN}, {0xCC, HANDAKUTEN}, {0xCD, DAKUTEN}, {0xCD, HANDAKUTEN},  // ブ プ ベ ペ
    {0xCE, DAKUTEN}, {0xCE, HANDAKUTEN},                                       // ボ ポ
};
// clang-format on

// The kana is moved down two dot rows (the font leaves the two bottom rows free) so that the
// mark has the top-right corner to itself.
static void draw_marked_kana(uint8_t out[16], const uint8_t kana[16], int mark) {
  std::memset(out, 0, 16);
  for (int y = 0; y + 2 < 16; y++) out[y + 2] = kana[y];
  static const uint8_t Dakuten[3] = {0x05, 0x05, 0x00};
  static const uint8_t Handakuten[3] = {0x02, 0x05, 0x02};
  const uint8_t* m = mark == DAKUTEN ? Dakuten : Handakuten;
  for (int y = 0; y < 3; y++) out[y] = uint8_t((out[y] & ~0x07) | m[y]);
}

static void fill_from_ank_font(const BitmapFont& font) {
  Rows rows;
  int width;
  for (int code = 0; code < 256; code++) {
    if (!render(font, uint32_t(code), rows, &width)) continue;
    for (int y = 0; y < 16; y++) CgAnk[code][y] = uint8_t(rows[y] >> 8);
  }
  cg_half_from_ank();
  for (size_t i = 0; i < sizeof MarkedKana / sizeof MarkedKana[0]; i++)
    draw_marked_kana(CgHalf[1][0x65 - 0x21 + i], CgAnk[MarkedKana[i][0]], MarkedKana[i][1]);
}

static void fill_from_unicode_font(const BitmapFont& font, std::vector<Derived>* derived) {
  Rows rows;
  int width;
  for (Derived& d : *derived)
    if (!d.done && render(font, d.unicode, rows, &width)) store_derived(&d, rows, width);
}

std::vector<CgRomFont> cg_rom_font_files() {
  static const struct {
    const char* name;
    const char* role;
  } fonts[] = {{KanjiFont, "JIS X 0208 (Shinonome 16 x 16)"},
               {AnkFont, "single-byte codes (Shinonome 8 x 16)"},
               {UnicodeFont, "what Shinonome lacks (GNU Unifont)"}};
  std::string dir = font_dir();
  std::vector<CgRomFont> files;
  for (const auto& f : fonts) {
    struct stat st;
    std::string path = dir + "/" + f.name;
    files.push_back({path, f.role, stat(path.c_str(), &st) == 0});
  }
  return files;
}

int cg_rom_from_fonts(std::string* err) {
  std::string dir = font_dir();
  std::string missing;
  for (const CgRomFont& f : cg_rom_font_files())
    if (!f.found) missing += (missing.empty() ? "" : ", ") + f.path;
  if (!missing.empty()) {
    *err = "missing font " + missing +
           "; install the fonts with: apt-get install xfonts-shinonome xfonts-unifont";
    return -1;
  }
  std::vector<Derived> derived = derived_cells(err);
  if (derived.empty()) return -1;
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) {
    *err = "cannot start FreeType";
    return -1;
  }
  cg_rom_clear();
  // One font at a time, each freed before the next, to keep the peak memory low.
  BitmapFont font;
  auto use = [&](const char* name, auto fill) {
    if (!font_open(lib, dir + "/" + name, &font, err)) return false;
    fill(font);
    font_close(&font);
    return true;
  };
  bool ok = use(KanjiFont, [&](const BitmapFont& f) { fill_from_kanji_font(f, &derived); }) &&
            use(AnkFont, [&](const BitmapFont& f) { fill_from_ank_font(f); }) &&
            use(UnicodeFont, [&](const BitmapFont& f) { fill_from_unicode_font(f, &derived); });
  FT_Done_FreeType(lib);
  // Hand the fonts' freed memory back to the system before the front end starts.
  malloc_trim(0);
  return ok ? 0 : -1;
}
