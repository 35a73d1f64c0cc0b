// SPDX-License-Identifier: MIT
// The project's own TrueType writer: one function per table, named after its tag, fields named
// as the format documents them (the bitmap strike's in fnt/ttf_bitmaps.cpp).
#include "fnt/ttf_writer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "fnt/ttf_font.h"

namespace {

struct Font {
  std::vector<TtfGlyph> glyphs;  // .notdef first, then by character
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int maxPoints = 0, maxContours = 0;
  bool monospaced = true;
  std::vector<uint32_t> loca;  // glyph offsets into glyf, one more than the glyphs
  bool short_loca = false;
  std::string family_utf16, style_utf16;
  std::string postscript_name;
  int64_t time;
};

// Seconds from 1904, the epoch of the head table's dates, to 1970.
const int64_t MAC_EPOCH_OFFSET = 2082844800;

// The top of the cell, where vertical text has the glyph's origin.
const int CELL_TOP = ASCENT_DOTS * DOT_UNITS;

static_assert(int(OUTLINE_DOT) == int(DOT_UNITS), "outline units are font units");

// The simple-glyph flags.
enum : uint8_t {
  ON_CURVE_POINT = 0x01,
  X_SHORT_VECTOR = 0x02,
  Y_SHORT_VECTOR = 0x04,
  REPEAT_FLAG = 0x08,
  X_IS_SAME_OR_POSITIVE_X_SHORT_VECTOR = 0x10,
  Y_IS_SAME_OR_POSITIVE_Y_SHORT_VECTOR = 0x20,
};

// A coordinate delta: its flag bits and its bytes (none when zero, one when short, else two).
void encode_delta(int d, uint8_t short_bit, uint8_t same_bit, uint8_t* flags, uint8_t* out,
                  size_t* n) {
  if (d == 0) {
    *flags |= same_bit;
  } else if (d > -256 && d < 256) {
    *flags |= short_bit;
    if (d > 0) *flags |= same_bit;
    out[(*n)++] = uint8_t(d < 0 ? -d : d);
  } else {
    out[(*n)++] = uint8_t(unsigned(d) >> 8);
    out[(*n)++] = uint8_t(d);
  }
}

// The glyph's data in glyf; a glyph without contours has none at all.
void write_simple_glyph(const Outline& o, const TtfGlyph& g, SfntBytes* t) {
  if (o.contours == 0) return;
  t->b.reserve(14 + 2 * size_t(o.contours) + 5 * size_t(o.points));
  t->int16(o.contours);  // numberOfContours
  t->int16(g.xMin);
  t->int16(g.yMin);
  t->int16(g.xMax);
  t->int16(g.yMax);
  for (int k = 0; k < o.contours; k++) t->uint16(unsigned(o.end[k]));  // endPtsOfContours
  t->uint16(0);  // instructionLength: no hinting is needed on a grid of whole pixels
  static uint8_t flags[OUTLINE_MAX_POINTS], xCoordinates[2 * OUTLINE_MAX_POINTS],
      yCoordinates[2 * OUTLINE_MAX_POINTS], packed[2 * OUTLINE_MAX_POINTS];
  size_t n = size_t(o.points), nx = 0, ny = 0, nf = 0;
  int x = 0, y = 0;
  for (size_t i = 0; i < n; i++) {
    const OutlinePoint& p = o.point[i];
    uint8_t f = ON_CURVE_POINT;
    encode_delta(p.x - x, X_SHORT_VECTOR, X_IS_SAME_OR_POSITIVE_X_SHORT_VECTOR, &f, xCoordinates,
                 &nx);
    encode_delta(p.y - y, Y_SHORT_VECTOR, Y_IS_SAME_OR_POSITIVE_Y_SHORT_VECTOR, &f, yCoordinates,
                 &ny);
    x = p.x, y = p.y;
    flags[i] = f;
  }
  // A flag and a count of up to 255 repeats; two bytes only pay from two repeats on.
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && flags[i + run] == flags[i] && run < 256) run++;
    if (run > 2) {
      packed[nf++] = flags[i] | REPEAT_FLAG;
      packed[nf++] = uint8_t(run - 1);
    } else {
      for (size_t k = 0; k < run; k++) packed[nf++] = flags[i];
    }
    i += run;
  }
  t->b.insert(t->b.end(), packed, packed + nf);
  t->b.insert(t->b.end(), xCoordinates, xCoordinates + nx);
  t->b.insert(t->b.end(), yCoordinates, yCoordinates + ny);
}

TtfGlyph make_glyph(uint32_t unicode, int width, const uint8_t* pattern) {
  TtfGlyph g{unicode, width, {}, 0, 0, 0, 0, 0, 0, {}};
  unsigned used = 0xFFFFu << (16 - width);  // the dots of the width, from the left
  for (int y = 0; y < 16; y++) {
    g.pattern[2 * y] = pattern[2 * y] & uint8_t(used >> 8);
    g.pattern[2 * y + 1] = pattern[2 * y + 1] & uint8_t(used);
  }
  static Outline o;
  trace_outline(g.pattern, &o);
  g.numberOfContours = o.contours, g.numberOfPoints = o.points;
  if (o.points == 0) return g;
  g.xMin = g.yMin = INT_MAX, g.xMax = g.yMax = INT_MIN;
  for (int i = 0; i < o.points; i++) {
    g.xMin = std::min(g.xMin, o.point[i].x);
    g.yMin = std::min(g.yMin, o.point[i].y);
    g.xMax = std::max(g.xMax, o.point[i].x);
    g.yMax = std::max(g.yMax, o.point[i].y);
  }
  SfntBytes data;
  write_simple_glyph(o, g, &data);
  g.glyf = std::move(data.b);
  return g;
}

// A hollow box, the usual sign of a character the font lacks.
TtfGlyph notdef_glyph() {
  uint8_t box[FNT_PATTERN_BYTES] = {};
  for (int y = 1; y <= 14; y++)
    for (int x = 2; x <= 13; x++)
      if (y == 1 || y == 14 || x == 2 || x == 13) glyph_set_dot(box, x, y);
  return make_glyph(0, 16, box);
}

// Glyphs on two-byte boundaries, so that the short loca (offsets halved) fits most fonts.
std::vector<uint8_t> write_glyf(Font* f) {
  SfntBytes t;
  size_t bytes = 0;
  for (const TtfGlyph& g : f->glyphs) bytes += g.glyf.size() + 1;
  t.b.reserve(bytes);
  f->loca.clear();
  for (const TtfGlyph& g : f->glyphs) {
    f->loca.push_back(uint32_t(t.size()));
    t.bytes(g.glyf);
    if (t.size() % 2) t.uint8(0);
  }
  f->loca.push_back(uint32_t(t.size()));
  f->short_loca = t.size() / 2 <= 0xFFFF;
  return t.b;
}

std::vector<uint8_t> write_loca(const Font& f) {
  SfntBytes t;
  for (uint32_t offset : f.loca) f.short_loca ? t.uint16(offset / 2) : t.uint32(offset);
  return t.b;
}

std::vector<uint8_t> write_head(const Font& f) {
  SfntBytes t;
  t.uint16(1);           // majorVersion
  t.uint16(0);           // minorVersion
  t.fixed(1);            // fontRevision
  t.uint32(0);           // checksumAdjustment, set once the whole font is known
  t.uint32(0x5F0F3CF5);  // magicNumber
  // flags: baseline at y = 0, left sidebearing point at x = 0, integer scaling.
  t.uint16(0x0001 | 0x0002 | 0x0008);
  t.uint16(UNITS_PER_EM);                     // unitsPerEm
  t.longdatetime(f.time + MAC_EPOCH_OFFSET);  // created
  t.longdatetime(f.time + MAC_EPOCH_OFFSET);  // modified
  t.int16(f.xMin);
  t.int16(f.yMin);
  t.int16(f.xMax);
  t.int16(f.yMax);
  t.uint16(0);                    // macStyle
  t.uint16(16);                   // lowestRecPPEM: the size the dots were drawn for
  t.int16(2);                     // fontDirectionHint
  t.int16(f.short_loca ? 0 : 1);  // indexToLocFormat
  t.int16(0);                     // glyphDataFormat
  return t.b;
}

// The number of long metrics: the advances of the glyphs after the last are all its advance.
unsigned long_metrics(const std::vector<int>& advances) {
  unsigned n = unsigned(advances.size());
  while (n > 1 && advances[n - 2] == advances[n - 1]) n--;
  return n;
}

std::vector<int> horizontal_advances(const Font& f) {
  std::vector<int> a;
  for (const TtfGlyph& g : f.glyphs) a.push_back(g.advance());
  return a;
}

std::vector<uint8_t> write_hhea(const Font& f) {
  int advanceWidthMax = 0, minLeftSideBearing = 0, minRightSideBearing = 0, xMaxExtent = 0;
  bool first = true;
  for (const TtfGlyph& g : f.glyphs) {
    advanceWidthMax = std::max(advanceWidthMax, g.advance());
    if (g.numberOfContours == 0) continue;  // only glyphs with contours count
    minLeftSideBearing = first ? g.xMin : std::min(minLeftSideBearing, g.xMin);
    minRightSideBearing =
        first ? g.advance() - g.xMax : std::min(minRightSideBearing, g.advance() - g.xMax);
    xMaxExtent = first ? g.xMax : std::max(xMaxExtent, g.xMax);
    first = false;
  }
  SfntBytes t;
  t.uint16(1);                         // majorVersion
  t.uint16(0);                         // minorVersion
  t.int16(ASCENT_DOTS * DOT_UNITS);    // ascender
  t.int16(-DESCENT_DOTS * DOT_UNITS);  // descender
  t.int16(0);                          // lineGap
  t.uint16(unsigned(advanceWidthMax));
  t.int16(minLeftSideBearing);
  t.int16(minRightSideBearing);
  t.int16(xMaxExtent);
  t.int16(1);                                      // caretSlopeRise
  t.int16(0);                                      // caretSlopeRun
  t.int16(0);                                      // caretOffset
  for (int i = 0; i < 4; i++) t.int16(0);          // reserved
  t.int16(0);                                      // metricDataFormat
  t.uint16(long_metrics(horizontal_advances(f)));  // numberOfHMetrics
  return t.b;
}

std::vector<uint8_t> write_hmtx(const Font& f) {
  unsigned numberOfHMetrics = long_metrics(horizontal_advances(f));
  SfntBytes t;
  for (unsigned gid = 0; gid < f.glyphs.size(); gid++) {
    if (gid < numberOfHMetrics) t.uint16(unsigned(f.glyphs[gid].advance()));  // advanceWidth
    t.int16(f.glyphs[gid].xMin);                                              // lsb
  }
  return t.b;
}

// Vertical text: every glyph one em high, its origin at the top of the cell, centred.
int top_side_bearing(const TtfGlyph& g) {
  return CELL_TOP - g.yMax;
}

std::vector<uint8_t> write_vhea(const Font& f) {
  int minTopSideBearing = 0, minBottomSideBearing = 0, yMaxExtent = 0;
  bool first = true;
  for (const TtfGlyph& g : f.glyphs) {
    if (g.numberOfContours == 0) continue;
    int tsb = top_side_bearing(g), bottom = UNITS_PER_EM - tsb - (g.yMax - g.yMin);
    minTopSideBearing = first ? tsb : std::min(minTopSideBearing, tsb);
    minBottomSideBearing = first ? bottom : std::min(minBottomSideBearing, bottom);
    yMaxExtent = first ? tsb + g.yMax - g.yMin : std::max(yMaxExtent, tsb + g.yMax - g.yMin);
    first = false;
  }
  SfntBytes t;
  t.fixed(1, 0x1000);          // version 1.1
  t.int16(UNITS_PER_EM / 2);   // vertTypoAscender: from the centre line to the left edge
  t.int16(-UNITS_PER_EM / 2);  // vertTypoDescender
  t.int16(0);                  // vertTypoLineGap
  t.uint16(UNITS_PER_EM);      // advanceHeightMax
  t.int16(minTopSideBearing);
  t.int16(minBottomSideBearing);
  t.int16(yMaxExtent);
  t.int16(0);                              // caretSlopeRise: a horizontal caret
  t.int16(1);                              // caretSlopeRun
  t.int16(0);                              // caretOffset
  for (int i = 0; i < 4; i++) t.int16(0);  // reserved
  t.int16(0);                              // metricDataFormat
  t.uint16(1);                             // numOfLongVerMetrics: one advance for all
  return t.b;
}

std::vector<uint8_t> write_vmtx(const Font& f) {
  SfntBytes t;
  t.uint16(UNITS_PER_EM);                                           // advanceHeight
  for (const TtfGlyph& g : f.glyphs) t.int16(top_side_bearing(g));  // topSideBearing
  return t.b;
}

std::vector<uint8_t> write_maxp(const Font& f) {
  SfntBytes t;
  t.fixed(1);                           // version 1.0: a TrueType font
  t.uint16(unsigned(f.glyphs.size()));  // numGlyphs
  t.uint16(unsigned(f.maxPoints));      // maxPoints
  t.uint16(unsigned(f.maxContours));    // maxContours
  t.uint16(0);                          // maxCompositePoints
  t.uint16(0);                          // maxCompositeContours
  t.uint16(2);                          // maxZones
  t.uint16(0);                          // maxTwilightPoints
  t.uint16(0);                          // maxStorage
  t.uint16(0);                          // maxFunctionDefs
  t.uint16(0);                          // maxInstructionDefs
  t.uint16(1);                          // maxStackElements: what write_prep pushes
  t.uint16(0);                          // maxSizeOfInstructions: none in the glyphs
  t.uint16(0);                          // maxComponentElements
  t.uint16(0);                          // maxComponentDepth
  return t.b;
}

// The grid-fitting and smoothing wanted at each size. At 16 pixels per em (where the bitmap
// strike is) black and white dots; elsewhere smoothing, as outlines between pixels want it.
std::vector<uint8_t> write_gasp() {
  enum {
    GASP_GRIDFIT = 1,
    GASP_DOGRAY = 2,
    GASP_SYMMETRIC_GRIDFIT = 4,
    GASP_SYMMETRIC_SMOOTHING = 8
  };
  const unsigned smooth =
      GASP_GRIDFIT | GASP_DOGRAY | GASP_SYMMETRIC_GRIDFIT | GASP_SYMMETRIC_SMOOTHING;
  const unsigned sharp = GASP_GRIDFIT | GASP_SYMMETRIC_GRIDFIT;
  SfntBytes t;
  t.uint16(1);                     // version
  t.uint16(3);                     // numRanges
  t.uint16(15), t.uint16(smooth);  // rangeMaxPPEM, rangeGaspBehavior
  t.uint16(16), t.uint16(sharp);
  t.uint16(0xFFFF), t.uint16(smooth);
  return t.b;
}

// The control value program, run at every size: dropout control on, so that no dot vanishes at
// sizes below 16 pixels. Having a program at all tells FreeType that the font is hinted, so
// that it leaves the outlines on the grid they were drawn on rather than auto-hint them.
std::vector<uint8_t> write_prep() {
  enum : uint8_t { PUSHB_1 = 0xB0, PUSHW_1 = 0xB8, SCANCTRL = 0x85, SCANTYPE = 0x8D };
  // SCANCTRL 0x01FF: dropout control at every size; SCANTYPE 4: smart dropout control.
  return {PUSHW_1, 0x01, 0xFF, SCANCTRL, PUSHB_1, 4, SCANTYPE};
}

// searchRange, entrySelector and rangeShift of a binary-searched array of n items of size bytes.
void binary_search_header(unsigned n, unsigned size, SfntBytes* t) {
  unsigned entrySelector = 0;
  while ((2u << entrySelector) <= n) entrySelector++;
  unsigned searchRange = (1u << entrySelector) * size;
  t->uint16(searchRange);
  t->uint16(entrySelector);
  t->uint16(n * size - searchRange);
}

// Format 4, the Windows Unicode BMP map: one segment for each run of consecutive characters
// whose glyphs are consecutive too, then the closing segment at 0xFFFF.
std::vector<uint8_t> write_cmap(const Font& f) {
  struct Segment {
    unsigned startCode, endCode, firstGlyph;
  };
  std::vector<Segment> segments;
  for (unsigned gid = 1; gid < f.glyphs.size(); gid++) {
    unsigned u = f.glyphs[gid].unicode;
    if (!segments.empty() && segments.back().endCode + 1 == u &&
        segments.back().firstGlyph + (u - segments.back().startCode) == gid)
      segments.back().endCode = u;
    else
      segments.push_back({u, u, gid});
  }
  segments.push_back({0xFFFF, 0xFFFF, 0});
  unsigned segCount = unsigned(segments.size());
  SfntBytes sub;
  sub.uint16(4);                  // format
  sub.uint16(16 + 8 * segCount);  // length
  sub.uint16(0);                  // language
  sub.uint16(2 * segCount);       // segCountX2
  binary_search_header(segCount, 2, &sub);
  for (const Segment& s : segments) sub.uint16(s.endCode);
  sub.uint16(0);  // reservedPad
  for (const Segment& s : segments) sub.uint16(s.startCode);
  for (const Segment& s : segments)  // idDelta: the closing segment maps to glyph 0
    sub.uint16(s.startCode == 0xFFFF ? 1 : (s.firstGlyph - s.startCode) & 0xFFFF);
  for (size_t i = 0; i < segments.size(); i++) sub.uint16(0);  // idRangeOffsets
  SfntBytes t;
  t.uint16(0);   // version
  t.uint16(1);   // numTables
  t.uint16(3);   // platformID: Windows
  t.uint16(1);   // encodingID: Unicode BMP
  t.uint32(12);  // subtableOffset
  t.bytes(sub.b);
  return t.b;
}

// Equal strings are stored once.
std::vector<uint8_t> write_name(const Font& f) {
  struct Record {
    unsigned nameID;
    std::string utf16;
  };
  auto ascii16 = [](const std::string& s) {
    std::string u;
    for (char c : s) u += {'\0', c};
    return u;
  };
  std::vector<Record> records = {
      {1, f.family_utf16},                                                   // font family
      {2, f.style_utf16},                                                    // subfamily
      {3, ascii16("mikeron-fnt: ") + f.family_utf16 + ascii16(" Regular")},  // unique identifier
      {4, f.family_utf16},                                                   // full name
      {5, ascii16("Version 1.000")},
      {6, ascii16(f.postscript_name)},
  };
  SfntBytes t;
  std::string storage;
  t.uint16(0);  // version
  t.uint16(unsigned(records.size()));
  t.uint16(unsigned(6 + 12 * records.size()));  // storageOffset
  for (const Record& r : records) {
    size_t at = storage.find(r.utf16);
    if (at == std::string::npos || at % 2) {
      at = storage.size();
      storage += r.utf16;
    }
    t.uint16(3);      // platformID: Windows
    t.uint16(1);      // encodingID: Unicode BMP
    t.uint16(0x409);  // languageID: English (United States)
    t.uint16(r.nameID);
    t.uint16(unsigned(r.utf16.size()));  // length
    t.uint16(unsigned(at));              // stringOffset
  }
  t.b.insert(t.b.end(), storage.begin(), storage.end());
  return t.b;
}

// The Unicode blocks of ulUnicodeRange1-4 that the machine's characters fall in.
struct UnicodeRange {
  uint32_t first, last;
  int bit;
};
const UnicodeRange UnicodeRanges[] = {
    {0x0000, 0x007F, 0},  {0x0080, 0x00FF, 1},  {0x0370, 0x03FF, 7},  {0x0400, 0x04FF, 9},
    {0x2000, 0x206F, 31}, {0x2190, 0x21FF, 37}, {0x2200, 0x22FF, 38}, {0x2500, 0x257F, 43},
    {0x25A0, 0x25FF, 45}, {0x2600, 0x26FF, 46}, {0x3000, 0x303F, 48}, {0x3040, 0x309F, 49},
    {0x30A0, 0x30FF, 50}, {0x4E00, 0x9FFF, 59}, {0xE000, 0xF8FF, 60}, {0xFF00, 0xFFEF, 68},
};

std::vector<uint8_t> write_OS2(const Font& f) {
  uint32_t ulUnicodeRange[4] = {};
  long advances = 0;
  for (const TtfGlyph& g : f.glyphs) {
    advances += g.advance();
    for (const UnicodeRange& r : UnicodeRanges)
      if (g.unicode >= r.first && g.unicode <= r.last && g.unicode != 0)
        ulUnicodeRange[r.bit / 32] |= 1u << (r.bit % 32);
  }
  SfntBytes t;
  t.uint16(4);                                                                   // version
  t.int16(int((advances + long(f.glyphs.size()) / 2) / long(f.glyphs.size())));  // xAvgCharWidth
  t.uint16(400);                                  // usWeightClass: regular
  t.uint16(5);                                    // usWidthClass: medium
  t.uint16(0);                                    // fsType: installable
  t.int16(UNITS_PER_EM / 2);                      // ySubscriptXSize
  t.int16(UNITS_PER_EM / 2);                      // ySubscriptYSize
  t.int16(0);                                     // ySubscriptXOffset
  t.int16(DOT_UNITS);                             // ySubscriptYOffset
  t.int16(UNITS_PER_EM / 2);                      // ySuperscriptXSize
  t.int16(UNITS_PER_EM / 2);                      // ySuperscriptYSize
  t.int16(0);                                     // ySuperscriptXOffset
  t.int16(6 * DOT_UNITS);                         // ySuperscriptYOffset
  t.int16(DOT_UNITS);                             // yStrikeoutSize
  t.int16(6 * DOT_UNITS);                         // yStrikeoutPosition
  t.int16(0);                                     // sFamilyClass
  for (int i = 0; i < 10; i++) t.uint8(0);        // panose: any
  for (uint32_t r : ulUnicodeRange) t.uint32(r);  // ulUnicodeRange1-4
  t.tag("NONE");                                  // achVendID
  t.uint16(0x0040 | 0x0080);                      // fsSelection: REGULAR, USE_TYPO_METRICS
  unsigned first = f.glyphs.size() > 1 ? f.glyphs[1].unicode : 0;
  unsigned last = f.glyphs.size() > 1 ? f.glyphs.back().unicode : 0;
  t.uint16(first);                     // usFirstCharIndex
  t.uint16(last);                      // usLastCharIndex
  t.int16(ASCENT_DOTS * DOT_UNITS);    // sTypoAscender
  t.int16(-DESCENT_DOTS * DOT_UNITS);  // sTypoDescender
  t.int16(0);                          // sTypoLineGap
  t.uint16(ASCENT_DOTS * DOT_UNITS);   // usWinAscent
  t.uint16(DESCENT_DOTS * DOT_UNITS);  // usWinDescent
  t.uint32(1u << 17);                  // ulCodePageRange1: bit 17, JIS/Japan
  t.uint32(0);                         // ulCodePageRange2
  t.int16(0);                          // sxHeight
  t.int16(0);                          // sCapHeight
  t.uint16(0);                         // usDefaultChar
  t.uint16(0x20);                      // usBreakChar
  t.uint16(0);                         // usMaxContext
  return t.b;
}

// Version 2.0: ".notdef" from the standard Macintosh names, then "uniE000" and so on.
std::vector<uint8_t> write_post(const Font& f) {
  SfntBytes t;
  t.fixed(2);                               // version
  t.fixed(0);                               // italicAngle
  t.int16(-DOT_UNITS);                      // underlinePosition
  t.int16(DOT_UNITS);                       // underlineThickness
  t.uint32(f.monospaced ? 1 : 0);           // isFixedPitch
  for (int i = 0; i < 4; i++) t.uint32(0);  // minMemType42 to maxMemType1
  t.uint16(unsigned(f.glyphs.size()));      // numGlyphs
  t.uint16(0);                              // glyphNameIndex of .notdef
  for (unsigned gid = 1; gid < f.glyphs.size(); gid++) t.uint16(258 + gid - 1);
  char name[16];
  for (unsigned gid = 1; gid < f.glyphs.size(); gid++) {
    int n = std::snprintf(name, sizeof name, "uni%04X", unsigned(f.glyphs[gid].unicode));
    t.uint8(unsigned(n));
    t.b.insert(t.b.end(), name, name + n);
  }
  return t.b;
}

// A PostScript name: printable ASCII without spaces or the delimiters, at most 63 characters.
std::string postscript_name(const std::string& family) {
  std::string out;
  for (char c : family)
    if (c > 32 && c < 127 && !std::strchr("[](){}<>/%", c) && out.size() < 55) out += c;
  return (out.empty() ? std::string("MikeronGaiji") : out) + "-Regular";
}

// UTF-16BE of well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF);
// false for anything else. By hand: iconv would load a conversion module for it.
bool utf16be(const std::string& utf8, std::string* out) {
  out->clear();
  auto put = [&](uint32_t u) { *out += {char(u >> 8), char(u & 0xFF)}; };
  for (size_t i = 0; i < utf8.size();) {
    unsigned b = uint8_t(utf8[i]);
    int n = b < 0x80                ? 0
            : b >= 0xC2 && b < 0xE0 ? 1
            : b >= 0xE0 && b < 0xF0 ? 2
            : b >= 0xF0 && b < 0xF5 ? 3
                                    : -1;
    if (n < 0 || i + size_t(n) >= utf8.size()) return false;
    uint32_t u = n == 0 ? b : b & (0x3F >> n);
    for (int k = 1; k <= n; k++) {
      unsigned c = uint8_t(utf8[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) return false;
      u = u << 6 | (c & 0x3F);
    }
    static const uint32_t Least[4] = {0, 0x80, 0x800, 0x10000};
    if (u < Least[n] || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) return false;
    if (u >= 0x10000) {
      put(0xD800 + ((u - 0x10000) >> 10));
      put(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      put(u);
    }
    i += size_t(n) + 1;
  }
  return true;
}

int font_bytes(Font* fp, const TtfOptions& options, std::vector<uint8_t>* out, std::string* err) {
  Font& f = *fp;
  f.time = options.time;
  if (options.family.empty() || !utf16be(options.family, &f.family_utf16) ||
      f.family_utf16.size() > 2 * 255) {
    *err = "the family name must be 1 to 255 characters of UTF-8";
    return -1;
  }
  utf16be("Regular", &f.style_utf16);
  f.postscript_name = postscript_name(options.family);
  bool first = true;
  for (const TtfGlyph& g : f.glyphs) {
    f.monospaced = f.monospaced && g.width == f.glyphs[0].width;
    f.maxPoints = std::max(f.maxPoints, g.numberOfPoints);
    f.maxContours = std::max(f.maxContours, g.numberOfContours);
    if (g.numberOfContours == 0) continue;
    f.xMin = first ? g.xMin : std::min(f.xMin, g.xMin);
    f.yMin = first ? g.yMin : std::min(f.yMin, g.yMin);
    f.xMax = first ? g.xMax : std::max(f.xMax, g.xMax);
    f.yMax = first ? g.yMax : std::max(f.yMax, g.yMax);
    first = false;
  }

  struct Table {
    const char* tag;
    std::vector<uint8_t> data;
  };
  std::vector<uint8_t> glyf = write_glyf(&f), EBDT, EBLC;
  write_EBDT_EBLC(f.glyphs, &EBDT, &EBLC);
  // In the order of their tags, as the table directory wants them.
  std::vector<Table> tables = {
      {"EBDT", std::move(EBDT)}, {"EBLC", std::move(EBLC)}, {"OS/2", write_OS2(f)},
      {"cmap", write_cmap(f)},   {"gasp", write_gasp()},    {"glyf", std::move(glyf)},
      {"head", write_head(f)},   {"hhea", write_hhea(f)},   {"hmtx", write_hmtx(f)},
      {"loca", write_loca(f)},   {"maxp", write_maxp(f)},   {"name", write_name(f)},
      {"post", write_post(f)},   {"prep", write_prep()},    {"vhea", write_vhea(f)},
      {"vmtx", write_vmtx(f)},
  };
  if (!options.bitmap_strike) tables.erase(tables.begin(), tables.begin() + 2);
  const unsigned numTables = unsigned(tables.size());
  SfntBytes font;
  font.uint32(0x00010000);  // sfntVersion: TrueType outlines
  font.uint16(numTables);
  binary_search_header(numTables, 16, &font);
  size_t offset = 12 + 16 * numTables, head_offset = 0;
  size_t bytes = offset;
  for (const Table& t : tables) bytes += (t.data.size() + 3) & ~size_t(3);
  font.b.reserve(bytes);
  for (const Table& t : tables) {
    font.tag(t.tag);
    font.uint32(sfnt_checksum(t.data));
    font.uint32(uint32_t(offset));
    font.uint32(uint32_t(t.data.size()));
    if (std::string(t.tag) == "head") head_offset = offset;
    offset += (t.data.size() + 3) & ~size_t(3);
  }
  for (const Table& t : tables) {
    font.bytes(t.data);
    font.pad4();
  }
  font.put_uint32(head_offset + 8, 0xB1B0AFBA - sfnt_checksum(font.b));  // checksumAdjustment
  *out = std::move(font.b);
  return 0;
}

}  // namespace

int ttf_font_bytes(const GlyphSet& set, const TtfOptions& options, std::vector<uint8_t>* out,
                   std::string* err) {
  Font f;
  f.glyphs.push_back(notdef_glyph());
  for (int i = 0; i < USER_CODES; i++)
    if (!glyph_blank(set, i))
      f.glyphs.push_back(make_glyph(user_code_unicode(user_code_at(i)), 16, set.pattern[i]));
  return font_bytes(&f, options, out, err);
}

int ttf_characters_font_bytes(const std::vector<TtfCharacter>& characters,
                              const TtfOptions& options, std::vector<uint8_t>* out,
                              std::string* err) {
  Font f;
  f.glyphs.push_back(notdef_glyph());
  for (const TtfCharacter& c : characters) {
    if (c.unicode == 0 || c.unicode >= 0xFFFF || (c.width != 8 && c.width != 16) ||
        c.unicode <= f.glyphs.back().unicode) {
      *err = "characters must be of the Basic Multilingual Plane, ascending, 8 or 16 dots wide";
      return -1;
    }
    f.glyphs.push_back(make_glyph(c.unicode, c.width, c.pattern));
  }
  return font_bytes(&f, options, out, err);
}
