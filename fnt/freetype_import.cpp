// SPDX-License-Identifier: MIT
// Any font FreeType opens, read back into a set by rendering its gaiji at 16 pixels per em.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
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

namespace {

// FreeType's reads of a font file, at the offsets it asks for; a count of 0 is a seek.
unsigned long read_at(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                      unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;
  unsigned long done = 0;
  while (done < count) {
    ssize_t n =
        pread(int(stream->descriptor.value), buffer + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (unsigned long)n;
  }
  return done;
}

int read_face(FT_Face face, GlyphSet* set, Warnings* warnings, std::string* err);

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
  return read_face(ft.face, set, warnings, err);
}

int freetype_read_file(int fd, GlyphSet* set, Warnings* warnings, std::string* err) {
  std::memset(set, 0, sizeof *set);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *err = std::string("cannot read it: ") + std::strerror(errno);
    return -1;
  }
  FT_StreamRec stream{};  // outlives the face, which reads through it to its end
  stream.size = (unsigned long)st.st_size;
  stream.descriptor.value = fd;
  stream.read = read_at;
  Library ft;
  if (FT_Init_FreeType(&ft.lib) != 0) {
    *err = "FreeType cannot start";
    return -1;
  }
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  if (FT_Open_Face(ft.lib, &args, 0, &ft.face) != 0) {
    *err = "not a font FreeType can open";
    return -1;
  }
  return read_face(ft.face, set, warnings, err);
}

namespace {

int read_face(FT_Face face, GlyphSet* set, Warnings* warnings, std::string* err) {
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
  // The font's cell at 16 pixels: when its ascent and descent make 16 pixels it is the machine's
  // cell, its top row at the ascent; any other is placed by the baseline, two rows above the
  // bottom of the cell.
  double ascent, descent;
  if (FT_IS_SCALABLE(face)) {
    double em = face->units_per_EM ? face->units_per_EM : 1;
    ascent = face->ascender * 16.0 / em, descent = -face->descender * 16.0 / em;
  } else {
    ascent = face->size->metrics.ascender / 64.0, descent = -face->size->metrics.descender / 64.0;
  }
  bool sixteen = std::fabs(ascent + descent - 16) < 0.5;
  int baseline = sixteen ? int(std::lround(ascent)) : 14;
  int found = 0, placed = 0, clipped = 0, unrendered = 0;
  for (int i = 0; i < USER_CODES; i++) {
    uint16_t code = user_code_at(i);
    FT_UInt gid = FT_Get_Char_Index(face, jis ? code : user_code_unicode(code));
    if (gid == 0) continue;
    found++;
    if (FT_Load_Glyph(face, gid, flags) != 0) {
      unrendered++;
      warnings->add("glyph FreeType cannot render|glyphs FreeType cannot render",
                    "code " + hex_code(code) + ": FreeType cannot render its glyph; left out");
      continue;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.width == 0 || bm.rows == 0) continue;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.pitch <= 0) {
      warnings->add("glyph not rendered in monochrome|glyphs not rendered in monochrome",
                    "code " + hex_code(code) + ": not rendered as a monochrome bitmap; left out");
      continue;
    }
    int left = face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
    placed++;
    clipped +=
        !place_bitmap(bm.buffer, bm.pitch, int(bm.width), int(bm.rows), left, top, set->pattern[i]);
  }
  if (set_blank(*set)) {
    if (found == 0) {
      FT_UInt gid;
      size_t elsewhere = 0;
      for (FT_ULong c = FT_Get_First_Char(face, &gid); gid != 0;
           c = FT_Get_Next_Char(face, c, &gid))
        elsewhere++;
      *err = nothing_found(0, elsewhere);
    } else {
      *err = nothing_found(size_t(found), 0) +
             (unrendered ? " (FreeType cannot render " + grouped(size_t(unrendered)) +
                               " of them: is the font cut short?)"
                         : std::string(" (are its glyf and loca tables empty?)"));
    }
    *warnings = Warnings{};  // told in that one line
    return -1;
  }
  if (!sixteen && placed) {
    char cell[32];
    std::snprintf(cell, sizeof cell, "%.1f", ascent + descent);
    warnings->add("cells of another size", std::string("the font's cell is ") + cell +
                                               " dots high at 16 pixels per em, not 16: " +
                                               placed_on_baseline(size_t(placed), size_t(clipped)));
  } else if (clipped) {
    warnings->add("clipped glyphs", count_of(size_t(clipped), "glyph reaches", "glyphs reach") +
                                        " outside the 16 x 16 cell; clipped");
  }
  return 0;
}

}  // namespace
