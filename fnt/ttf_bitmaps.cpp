// SPDX-License-Identifier: MIT
// The embedded bitmap strike of a TrueType font: EBLC, where each glyph's bitmap is, and EBDT,
// the bitmaps, at 16 pixels per em.
#include <cstddef>

#include "fnt/ttf_font.h"

namespace {

// A run of consecutive glyphs of one width: one index subtable of format 2 (every image of one
// size and the same metrics), its images in format 5 (rows of bits back to back).
struct Run {
  unsigned firstGlyphIndex, lastGlyphIndex;
  int width;
  uint32_t imageDataOffset;
};

unsigned image_size(int width) {
  return unsigned(width * 16 + 7) / 8;
}

void write_image(const TtfGlyph& g, SfntBytes* t) {
  unsigned bits = 0, n = 0;
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < g.width; x++) {
      bits = bits << 1 | glyph_dot(g.pattern, x, y);
      if (++n == 8) t->uint8(bits), bits = n = 0;
    }
  }
  if (n) t->uint8(bits << (8 - n));
}

// The cell: 16 dots high, 14 above the baseline; vertically, centred below the origin.
void write_bigGlyphMetrics(int width, SfntBytes* t) {
  t->uint8(16);                   // height
  t->uint8(unsigned(width));      // width
  t->uint8(0);                    // horiBearingX
  t->uint8(ASCENT_DOTS);          // horiBearingY
  t->uint8(unsigned(width));      // horiAdvance
  t->uint8(uint8_t(-width / 2));  // vertBearingX
  t->uint8(0);                    // vertBearingY
  t->uint8(16);                   // vertAdvance
}

void write_sbitLineMetrics(int ascender, int descender, int caretSlopeNumerator,
                           int caretSlopeDenominator, int minOriginSB, int maxBeforeBL,
                           int minAfterBL, SfntBytes* t) {
  t->uint8(uint8_t(ascender));
  t->uint8(uint8_t(descender));
  t->uint8(16);  // widthMax
  t->uint8(uint8_t(caretSlopeNumerator));
  t->uint8(uint8_t(caretSlopeDenominator));
  t->uint8(0);  // caretOffset
  t->uint8(uint8_t(minOriginSB));
  t->uint8(0);  // minAdvanceSB: every image fills its advance
  t->uint8(uint8_t(maxBeforeBL));
  t->uint8(uint8_t(minAfterBL));
  t->uint8(0);  // pad1
  t->uint8(0);  // pad2
}

}  // namespace

void write_EBDT_EBLC(const std::vector<TtfGlyph>& glyphs, std::vector<uint8_t>* EBDT,
                     std::vector<uint8_t>* EBLC) {
  SfntBytes data;
  data.fixed(2);  // version 2.0
  std::vector<Run> runs;
  for (unsigned gid = 0; gid < glyphs.size(); gid++) {
    const TtfGlyph& g = glyphs[gid];
    if (runs.empty() || runs.back().width != g.width)
      runs.push_back({gid, gid, g.width, uint32_t(data.size())});
    runs.back().lastGlyphIndex = gid;
    write_image(g, &data);
  }

  const unsigned SUBTABLE_BYTES = 20;  // header, imageSize, bigGlyphMetrics
  const unsigned arrayOffset = 8 + 48, arrayBytes = unsigned(runs.size()) * 8;
  SfntBytes t;
  t.fixed(2);   // version 2.0
  t.uint32(1);  // numSizes: the strike at 16 pixels per em
  // BitmapSize
  t.uint32(arrayOffset);                                          // indexSubTableArrayOffset
  t.uint32(arrayBytes + SUBTABLE_BYTES * unsigned(runs.size()));  // indexTablesSize
  t.uint32(unsigned(runs.size()));                                // numberOfIndexSubTables
  t.uint32(0);                                                    // colorRef
  write_sbitLineMetrics(ASCENT_DOTS, -DESCENT_DOTS, 1, 0, 0, ASCENT_DOTS, -DESCENT_DOTS,
                        &t);                         // hori
  write_sbitLineMetrics(8, -8, 0, 1, 0, 8, -8, &t);  // vert
  t.uint16(0);                                       // startGlyphIndex
  t.uint16(unsigned(glyphs.size() - 1));             // endGlyphIndex
  t.uint8(16);                                       // ppemX
  t.uint8(16);                                       // ppemY
  t.uint8(1);                                        // bitDepth
  t.uint8(0x01);                                     // flags: horizontal metrics
  // IndexSubTableArray
  for (size_t i = 0; i < runs.size(); i++) {
    t.uint16(runs[i].firstGlyphIndex);
    t.uint16(runs[i].lastGlyphIndex);
    t.uint32(arrayBytes + SUBTABLE_BYTES * unsigned(i));  // additionalOffsetToIndexSubtable
  }
  for (const Run& r : runs) {
    t.uint16(2);                    // indexFormat
    t.uint16(5);                    // imageFormat
    t.uint32(r.imageDataOffset);    // imageDataOffset
    t.uint32(image_size(r.width));  // imageSize
    write_bigGlyphMetrics(r.width, &t);
  }
  *EBDT = std::move(data.b);
  *EBLC = std::move(t.b);
}
