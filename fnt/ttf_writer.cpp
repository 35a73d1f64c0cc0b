// SPDX-License-Identifier: MIT
// The project's own TrueType writer: one function per table, named after its tag, fields named
// as the format documents them.
#include "fnt/ttf_writer.h"

#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "fnt/outline.h"
#include "fnt/sfnt_bytes.h"

namespace {

struct Glyph {
  uint32_t unicode;  // 0 for .notdef
  std::vector<OutlinePoint> points;
  std::vector<uint16_t> endPtsOfContours;
  int xMin, yMin, xMax, yMax;  // font units
};

struct Font {
  std::vector<Glyph> glyphs;  // .notdef first, then by code
  int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
  int maxPoints = 0, maxContours = 0;
  std::vector<uint32_t> loca;  // glyph offsets into glyf, one more than the glyphs
  std::string family_utf16, style_utf16;
  std::string postscript_name;
  int64_t time;
};

const uint32_t ADVANCE = UNITS_PER_EM;

// Seconds from 1904, the epoch of the head table's dates, to 1970.
const int64_t MAC_EPOCH_OFFSET = 2082844800;

Glyph make_glyph(uint32_t unicode, const Outline& o) {
  Glyph g{unicode,
          {o.point, o.point + o.points},
          {o.end, o.end + o.contours},
          INT_MAX,
          INT_MAX,
          INT_MIN,
          INT_MIN};
  for (const OutlinePoint& p : g.points) {
    g.xMin = std::min(g.xMin, p.x * DOT_UNITS);
    g.yMin = std::min(g.yMin, p.y * DOT_UNITS);
    g.xMax = std::max(g.xMax, p.x * DOT_UNITS);
    g.yMax = std::max(g.yMax, p.y * DOT_UNITS);
  }
  return g;
}

// A hollow box, the usual sign of a character the font lacks: clockwise outside, then the hole.
Glyph notdef_glyph() {
  static const OutlinePoint Box[8] = {{2, 13}, {14, 13}, {14, -1}, {2, -1},
                                      {3, 12}, {3, 0},   {13, 0},  {13, 12}};
  Outline o;
  o.points = 8, o.contours = 2;
  std::copy(Box, Box + 8, o.point);
  o.end[0] = 3, o.end[1] = 7;
  return make_glyph(0, o);
}

// The simple-glyph flags.
enum : uint8_t {
  ON_CURVE_POINT = 0x01,
  X_SHORT_VECTOR = 0x02,
  Y_SHORT_VECTOR = 0x04,
  X_IS_SAME_OR_POSITIVE_X_SHORT_VECTOR = 0x10,
  Y_IS_SAME_OR_POSITIVE_Y_SHORT_VECTOR = 0x20,
};

// A coordinate delta: its flag bits and its bytes (none when zero, one when short).
void encode_delta(int d, uint8_t short_bit, uint8_t same_bit, uint8_t* flags, SfntBytes* out) {
  if (d == 0) {
    *flags |= same_bit;
  } else if (d > -256 && d < 256) {
    *flags |= short_bit;
    if (d > 0) *flags |= same_bit;
    out->uint8(unsigned(d < 0 ? -d : d));
  } else {
    out->int16(d);
  }
}

void write_simple_glyph(const Glyph& g, SfntBytes* t) {
  t->int16(int(g.endPtsOfContours.size()));  // numberOfContours
  t->int16(g.xMin);
  t->int16(g.yMin);
  t->int16(g.xMax);
  t->int16(g.yMax);
  for (uint16_t end : g.endPtsOfContours) t->uint16(end);
  t->uint16(0);  // instructionLength: no hinting is needed on a grid of whole pixels
  SfntBytes flags, xCoordinates, yCoordinates;
  int x = 0, y = 0;
  for (const OutlinePoint& p : g.points) {
    uint8_t f = ON_CURVE_POINT;
    encode_delta(p.x * DOT_UNITS - x, X_SHORT_VECTOR, X_IS_SAME_OR_POSITIVE_X_SHORT_VECTOR, &f,
                 &xCoordinates);
    encode_delta(p.y * DOT_UNITS - y, Y_SHORT_VECTOR, Y_IS_SAME_OR_POSITIVE_Y_SHORT_VECTOR, &f,
                 &yCoordinates);
    x = p.x * DOT_UNITS, y = p.y * DOT_UNITS;
    flags.uint8(f);
  }
  t->bytes(flags.b);
  t->bytes(xCoordinates.b);
  t->bytes(yCoordinates.b);
}

std::vector<uint8_t> write_glyf(Font* f) {
  SfntBytes t;
  f->loca.clear();
  for (const Glyph& g : f->glyphs) {
    f->loca.push_back(uint32_t(t.size()));
    write_simple_glyph(g, &t);
    t.pad4();
  }
  f->loca.push_back(uint32_t(t.size()));
  return t.b;
}

std::vector<uint8_t> write_loca(const Font& f) {
  SfntBytes t;
  for (uint32_t offset : f.loca) t.uint32(offset);  // the long format: indexToLocFormat 1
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
  t.uint16(0);   // macStyle
  t.uint16(16);  // lowestRecPPEM: the size the dots were drawn for
  t.int16(2);    // fontDirectionHint
  t.int16(1);    // indexToLocFormat: long offsets
  t.int16(0);    // glyphDataFormat
  return t.b;
}

std::vector<uint8_t> write_hhea(const Font& f) {
  int minLeftSideBearing = INT_MAX, minRightSideBearing = INT_MAX, xMaxExtent = INT_MIN;
  for (const Glyph& g : f.glyphs) {
    minLeftSideBearing = std::min(minLeftSideBearing, g.xMin);
    minRightSideBearing = std::min(minRightSideBearing, int(ADVANCE) - g.xMax);
    xMaxExtent = std::max(xMaxExtent, g.xMax);
  }
  SfntBytes t;
  t.uint16(1);                         // majorVersion
  t.uint16(0);                         // minorVersion
  t.int16(ASCENT_DOTS * DOT_UNITS);    // ascender
  t.int16(-DESCENT_DOTS * DOT_UNITS);  // descender
  t.int16(0);                          // lineGap
  t.uint16(ADVANCE);                   // advanceWidthMax
  t.int16(minLeftSideBearing);
  t.int16(minRightSideBearing);
  t.int16(xMaxExtent);
  t.int16(1);                              // caretSlopeRise
  t.int16(0);                              // caretSlopeRun
  t.int16(0);                              // caretOffset
  for (int i = 0; i < 4; i++) t.int16(0);  // reserved
  t.int16(0);                              // metricDataFormat
  t.uint16(unsigned(f.glyphs.size()));     // numberOfHMetrics
  return t.b;
}

std::vector<uint8_t> write_hmtx(const Font& f) {
  SfntBytes t;
  for (const Glyph& g : f.glyphs) {
    t.uint16(ADVANCE);  // advanceWidth
    t.int16(g.xMin);    // lsb
  }
  return t.b;
}

std::vector<uint8_t> write_maxp(const Font& f) {
  SfntBytes t;
  t.fixed(1);                               // version 1.0: a TrueType font
  t.uint16(unsigned(f.glyphs.size()));      // numGlyphs
  t.uint16(unsigned(f.maxPoints));          // maxPoints
  t.uint16(unsigned(f.maxContours));        // maxContours
  t.uint16(0);                              // maxCompositePoints
  t.uint16(0);                              // maxCompositeContours
  t.uint16(2);                              // maxZones
  for (int i = 0; i < 8; i++) t.uint16(0);  // maxTwilightPoints to maxComponentDepth: no hinting
  return t.b;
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

// Format 4, the Windows Unicode BMP map: one segment for each run of consecutive codes (their
// glyphs are consecutive too), then the closing segment at 0xFFFF.
std::vector<uint8_t> write_cmap(const Font& f) {
  struct Segment {
    unsigned startCode, endCode, firstGlyph;
  };
  std::vector<Segment> segments;
  for (unsigned gid = 1; gid < f.glyphs.size(); gid++) {
    unsigned u = f.glyphs[gid].unicode;
    if (!segments.empty() && segments.back().endCode + 1 == u)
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
  SfntBytes t, storage;
  t.uint16(0);  // version
  t.uint16(unsigned(records.size()));
  t.uint16(unsigned(6 + 12 * records.size()));  // storageOffset
  for (const Record& r : records) {
    t.uint16(3);      // platformID: Windows
    t.uint16(1);      // encodingID: Unicode BMP
    t.uint16(0x409);  // languageID: English (United States)
    t.uint16(r.nameID);
    t.uint16(unsigned(r.utf16.size()));  // length
    t.uint16(unsigned(storage.size()));  // stringOffset
    storage.b.insert(storage.b.end(), r.utf16.begin(), r.utf16.end());
  }
  t.bytes(storage.b);
  return t.b;
}

std::vector<uint8_t> write_OS2(const Font& f) {
  SfntBytes t;
  t.uint16(4);                              // version
  t.int16(ADVANCE);                         // xAvgCharWidth
  t.uint16(400);                            // usWeightClass: regular
  t.uint16(5);                              // usWidthClass: medium
  t.uint16(0);                              // fsType: installable
  t.int16(UNITS_PER_EM / 2);                // ySubscriptXSize
  t.int16(UNITS_PER_EM / 2);                // ySubscriptYSize
  t.int16(0);                               // ySubscriptXOffset
  t.int16(DOT_UNITS);                       // ySubscriptYOffset
  t.int16(UNITS_PER_EM / 2);                // ySuperscriptXSize
  t.int16(UNITS_PER_EM / 2);                // ySuperscriptYSize
  t.int16(0);                               // ySuperscriptXOffset
  t.int16(6 * DOT_UNITS);                   // ySuperscriptYOffset
  t.int16(DOT_UNITS);                       // yStrikeoutSize
  t.int16(6 * DOT_UNITS);                   // yStrikeoutPosition
  t.int16(0);                               // sFamilyClass
  for (int i = 0; i < 10; i++) t.uint8(0);  // panose: any
  t.uint32(0);                              // ulUnicodeRange1
  t.uint32(1u << (60 - 32));                // ulUnicodeRange2: bit 60, the Private Use Area
  t.uint32(0);                              // ulUnicodeRange3
  t.uint32(0);                              // ulUnicodeRange4
  t.tag("NONE");                            // achVendID
  t.uint16(0x0040 | 0x0080);                // fsSelection: REGULAR, USE_TYPO_METRICS
  unsigned first = f.glyphs.size() > 1 ? f.glyphs[1].unicode : 0;
  unsigned last = f.glyphs.size() > 1 ? f.glyphs.back().unicode : 0;
  t.uint16(first);                     // usFirstCharIndex
  t.uint16(last);                      // usLastCharIndex
  t.int16(ASCENT_DOTS * DOT_UNITS);    // sTypoAscender
  t.int16(-DESCENT_DOTS * DOT_UNITS);  // sTypoDescender
  t.int16(0);                          // sTypoLineGap
  t.uint16(ASCENT_DOTS * DOT_UNITS);   // usWinAscent
  t.uint16(DESCENT_DOTS * DOT_UNITS);  // usWinDescent
  t.uint32(0);                         // ulCodePageRange1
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
  t.uint32(1);                              // isFixedPitch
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

bool utf16be(const std::string& utf8, std::string* out) {
  iconv_t cd = iconv_open("UTF-16BE", "UTF-8");
  if (cd == iconv_t(-1)) return false;
  out->assign(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size(), out_left = out->size();
  char* o = out->data();
  bool ok = iconv(cd, &in, &in_left, &o, &out_left) != size_t(-1) && in_left == 0;
  iconv_close(cd);
  out->resize(out->size() - out_left);
  return ok;
}

}  // namespace

int ttf_font_bytes(const GlyphSet& set, const TtfOptions& options, std::vector<uint8_t>* out,
                   std::string* err) {
  Font f;
  f.time = options.time;
  if (options.family.empty() || !utf16be(options.family, &f.family_utf16) ||
      f.family_utf16.size() > 2 * 255) {
    *err = "the family name must be 1 to 255 characters of UTF-8";
    return -1;
  }
  utf16be("Regular", &f.style_utf16);
  f.postscript_name = postscript_name(options.family);
  f.glyphs.push_back(notdef_glyph());
  Outline outline;
  for (int i = 0; i < USER_CODES; i++) {
    if (glyph_blank(set, i)) continue;
    trace_outline(set.pattern[i], &outline);
    f.glyphs.push_back(make_glyph(user_code_unicode(user_code_at(i)), outline));
  }
  for (const Glyph& g : f.glyphs) {
    f.xMin = std::min(f.xMin, g.xMin);
    f.yMin = std::min(f.yMin, g.yMin);
    f.xMax = std::max(f.xMax, g.xMax);
    f.yMax = std::max(f.yMax, g.yMax);
    f.maxPoints = std::max(f.maxPoints, int(g.points.size()));
    f.maxContours = std::max(f.maxContours, int(g.endPtsOfContours.size()));
  }

  struct Table {
    const char* tag;
    std::vector<uint8_t> data;
  };
  std::vector<uint8_t> glyf = write_glyf(&f);
  // In the order of their tags, as the table directory wants them.
  Table tables[] = {
      {"OS/2", write_OS2(f)},  {"cmap", write_cmap(f)}, {"glyf", glyf},
      {"head", write_head(f)}, {"hhea", write_hhea(f)}, {"hmtx", write_hmtx(f)},
      {"loca", write_loca(f)}, {"maxp", write_maxp(f)}, {"name", write_name(f)},
      {"post", write_post(f)},
  };
  const unsigned numTables = sizeof tables / sizeof tables[0];
  SfntBytes font;
  font.uint32(0x00010000);  // sfntVersion: TrueType outlines
  font.uint16(numTables);
  binary_search_header(numTables, 16, &font);
  size_t offset = 12 + 16 * numTables, head_offset = 0;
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
