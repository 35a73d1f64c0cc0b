// SPDX-License-Identifier: MIT
// Writes a bitmap font that FreeType reads (PCF, gzipped or not) as a BDF font, the format that
// gbdfed opens: the reference font editor of the benchmarks works on Shinonome as mikeron does.
// Usage: pcf_to_bdf FONT.pcf.gz OUT.bdf
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <cstdio>
#include <string>

// Renders each mapped glyph to a one-bit bitmap and gathers its BDF text in memory, because the
// header, written first, needs the glyph count and the widest advance. The header's charset comes
// from the font's own BDF properties, with a fallback where a property is absent, not an atom or
// null.
static std::string property(FT_Face face, const char* name, const char* fallback) {
  BDF_PropertyRec p;
  if (FT_Get_BDF_Property(face, name, &p) == 0 && p.type == BDF_PROPERTY_TYPE_ATOM && p.u.atom)
    return p.u.atom;
  return fallback;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pcf_to_bdf FONT OUT.bdf\n");
    return 2;
  }
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face) || face->num_fixed_sizes < 1) {
    std::fprintf(stderr, "pcf_to_bdf: cannot read %s\n", argv[1]);
    return 1;
  }
  // FreeType may select a Unicode charmap on opening; taking the first one fixes which codes
  // become the ENCODING values.
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  FT_Select_Size(face, 0);
  int height = face->available_sizes[0].height;
  // Metrics are in 1/64 pixel, so 896 means 14. Descent is the rest of the height, so the two
  // always add up to it.
  int ascent = int(face->size->metrics.ascender >> 6), descent = height - ascent;
  // The glyphs in charcode order, rendered once to count them and once to write them.
  std::string body;
  int count = 0, max_width = 0;
  FT_UInt index;
  // A glyph index of 0 marks the end of the charmap.
  for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
       code = FT_Get_Next_Char(face, code, &index)) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
    FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    int advance = int(g->advance.x >> 6);
    if (advance > max_width) max_width = advance;
    char line[160];
    // BBX wants the bitmap's bottom edge relative to the baseline, while bitmap_top gives its top:
    // top 14 with 16 rows gives -2. SWIDTH is in thousandths of the height: advance 8 at height 16
    // gives 500.
    std::snprintf(line, sizeof line,
                  "STARTCHAR c%04lX\nENCODING %lu\nSWIDTH %d 0\nDWIDTH %d 0\nBBX %u %u %d %d\n"
                  "BITMAP\n",
                  code, code, advance * 1000 / height, advance, b.width, b.rows, g->bitmap_left,
                  g->bitmap_top - int(b.rows));
    body += line;
    for (unsigned y = 0; y < b.rows; y++) {
      // Rows are padded to whole bytes, so a width of 12 writes two; pitch, which may be larger,
      // steps between rows.
      for (unsigned x = 0; x < (b.width + 7) / 8; x++) {
        std::snprintf(line, sizeof line, "%02X", b.buffer[y * b.pitch + x]);
        body += line;
      }
      body += "\n";
    }
    body += "ENDCHAR\n";
    count++;
  }
  // Opened only now, so a font that cannot be read leaves an existing output file untouched.
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "pcf_to_bdf: cannot write %s\n", argv[2]);
    return 1;
  }
  std::string registry = property(face, "CHARSET_REGISTRY", "ISO10646");
  std::string encoding = property(face, "CHARSET_ENCODING", "1");
  std::fprintf(out,
               "STARTFONT 2.1\nFONT -misc-%s-medium-r-normal--%d-%d-75-75-c-%d-%s-%s\n"
               "SIZE %d 75 75\nFONTBOUNDINGBOX %d %d 0 %d\nSTARTPROPERTIES 4\n"
               "FONT_ASCENT %d\nFONT_DESCENT %d\nCHARSET_REGISTRY \"%s\"\n"
               "CHARSET_ENCODING \"%s\"\nENDPROPERTIES\nCHARS %d\n",
               face->family_name ? face->family_name : "font", height, height * 10, max_width * 10,
               registry.c_str(), encoding.c_str(), height, max_width, height, -descent, ascent,
               descent, registry.c_str(), encoding.c_str(), count);
  std::fputs(body.c_str(), out);
  std::fputs("ENDFONT\n", out);
  // Closing flushes the buffered text, so a full disk can first show here.
  bool ok = std::fclose(out) == 0;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok ? 0 : 1;
}
