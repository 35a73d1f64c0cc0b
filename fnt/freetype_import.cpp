// SPDX-License-Identifier: MIT
// Any font FreeType opens, read back into a set by rendering its gaiji at 16 pixels per em.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <strings.h>

#include <cstring>

#include "fnt/formats.h"

namespace {

struct Library {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// A bitmap font's strike of 16 pixels; -1 when it has none.
int strike_of_16(FT_Face face) {
  for (int i = 0; i < face->num_fixed_sizes; i++)
    if (face->available_sizes[i].y_ppem == 16 * 64 || face->available_sizes[i].height == 16)
      return i;
  return -1;
}

// A JIS X 0208 bitmap font (BDF or PCF) keeps the JIS codes as its character codes.
bool jis_encoded(FT_Face face) {
  const char *encoding = nullptr, *registry = nullptr;
  if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) != 0 || !registry) return false;
  return strncasecmp(registry, "JISX0208", 8) == 0;
}

}  // namespace

int freetype_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings,
                  std::string* err) {
  std::memset(set, 0, sizeof *set);
  Library ft;
  if (FT_Init_FreeType(&ft.lib) != 0) {
    *err = "FreeType cannot start";
    return -1;
  }
  if (FT_New_Memory_Face(ft.lib, data.data(), FT_Long(data.size()), 0, &ft.face) != 0) {
    *err = "not a font FreeType can open";
    return -1;
  }
  FT_Face face = ft.face;
  if (FT_IS_SCALABLE(face)) {
    if (FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
      *err = "FreeType cannot scale the font to 16 pixels";
      return -1;
    }
  } else {
    int strike = strike_of_16(face);
    if (strike < 0 || FT_Select_Size(face, strike) != 0) {
      *err = "a bitmap font without 16-pixel glyphs";
      return -1;
    }
  }
  bool jis = false;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    jis = face->num_charmaps > 0 && jis_encoded(face);
    if (!jis || FT_Set_Charmap(face, face->charmaps[0]) != 0) {
      *err = "the font maps neither Unicode nor JIS X 0208 codes to its glyphs";
      return -1;
    }
  }
  // A font with no hinting program of its own gains nothing from the interpreter but its cost;
  // ours lie on the pixel grid at 16 pixels per em.
  FT_ULong length = 0;
  bool hinted = FT_Load_Sfnt_Table(face, TTAG_fpgm, 0, nullptr, &length) == 0 ||
                FT_Load_Sfnt_Table(face, TTAG_prep, 0, nullptr, &length) == 0;
  FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
  if (!hinted) flags |= FT_LOAD_NO_HINTING;
  int found = 0;
  for (int i = 0; i < USER_CODES; i++) {
    uint16_t code = user_code_at(i);
    FT_UInt gid = FT_Get_Char_Index(face, jis ? code : user_code_unicode(code));
    if (gid == 0) continue;
    found++;
    if (FT_Load_Glyph(face, gid, flags) != 0) {
      warnings->push_back("code " + hex_code(code) +
                          ": FreeType cannot render its glyph; left out");
      continue;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.width == 0 || bm.rows == 0) continue;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.pitch <= 0) {
      warnings->push_back("code " + hex_code(code) +
                          ": not rendered as a monochrome bitmap; left out");
      continue;
    }
    // The baseline lies two rows above the bottom of the cell.
    int left = face->glyph->bitmap_left, top = 14 - face->glyph->bitmap_top;
    if (!place_bitmap(bm.buffer, bm.pitch, int(bm.width), int(bm.rows), left, top, set->pattern[i]))
      warnings->push_back("code " + hex_code(code) +
                          ": the glyph reaches outside the 16 x 16 cell; clipped");
  }
  if (found == 0)
    warnings->push_back(jis ? "the font has no glyph for the user codes 7621-777E"
                            : "the font has no glyph for the private-use characters U+E000-U+E0BB");
  return 0;
}
