// SPDX-License-Identifier: MIT
// BDF 2.1 fonts out and in.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "fnt/formats.h"
#include "fnt/line_reader.h"

namespace {

// XLFD fields cannot hold '-', and a BDF string cannot hold a lone '"'.
std::string xlfd_field(const std::string& s) {
  // Each barred character becomes one space, so the length stays. '*' and '?' are XLFD wildcards
  // and ',' parts names in font lists. bdf_bytes puts the result in both the FONT line and
  // FAMILY_NAME, so the two agree.
  std::string out;
  for (char c : s) out += (c == '-' || c == '"' || c == '*' || c == '?' || c == ',') ? ' ' : c;
  return out;
}

}  // namespace

// Decodes the name as UTF-8, one character a turn, and appends its ASCII form. Full-width A is EF
// BC A1: the lead byte leaves 0xF, the next two bytes make it 0x3FC and then 0xFF21, and 0x21 +
// 0x20 is 0x41, 'A'. On -1, ascii may hold the part converted so far.
int bdf_family_name(const std::string& family, std::string* ascii, std::string* err) {
  ascii->clear();
  for (size_t i = 0; i < family.size();) {
    size_t start = i;
    unsigned lead = uint8_t(family[i++]);
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    uint32_t u = more ? lead & (0x3F >> more) : lead;
    for (; more > 0 && i < family.size(); more--) u = u << 6 | (uint8_t(family[i++]) & 0x3F);
    // The full-width forms of ASCII and the ideographic space have an ASCII form; nothing else
    // outside printable ASCII has.
    if (u >= 0x20 && u < 0x7F)
      *ascii += char(u);
    else if (u == 0x3000)
      *ascii += ' ';
    else if (u >= 0xFF01 && u <= 0xFF5E)
      *ascii += char(0x21 + (u - 0xFF01));
    else {
      *err = "a BDF font's family name is ASCII, and \"" + family.substr(start, i - start) +
             "\" has no ASCII form (a .ttf keeps any name)";
      return -1;
    }
  }
  if (ascii->empty() || ascii->size() > 255) {
    *err = "the family name must be 1 to 255 characters";
    return -1;
  }
  return 0;
}

// Writes the font as one string, header first. Ascent 14 and descent 2 make a 16-row cell, and
// BBX's offset of -2 puts row 0 at its top, so read_bdf gets back the same rows: 14 + 2 - 16 = 0.
std::string bdf_bytes(const GlyphSet& set, const std::string& family, bool unicode) {
  std::string name = xlfd_field(family);
  std::string registry = unicode ? "ISO10646" : "JISX0208.1983", encoding = unicode ? "1" : "0";
  int chars = 0;
  // CHARS stands before the glyphs, so they are counted first, with the same blank test as the
  // loop that writes them; the two must agree.
  for (int i = 0; i < USER_CODES; i++) chars += !glyph_blank(set, i);
  // STARTPROPERTIES must give the number of property lines up to ENDPROPERTIES, 16 here; adding or
  // dropping one changes it.
  std::string out =
      "STARTFONT 2.1\n"
      "FONT -mikeron-" +
      name + "-Medium-R-Normal--16-160-75-75-C-160-" + registry + "-" + encoding +
      "\n"
      "SIZE 16 75 75\n"
      "FONTBOUNDINGBOX 16 16 0 -2\n"
      "STARTPROPERTIES 16\n"
      "FOUNDRY \"mikeron\"\n"
      "FAMILY_NAME \"" +
      name +
      "\"\n"
      "WEIGHT_NAME \"Medium\"\n"
      "SLANT \"R\"\n"
      "SETWIDTH_NAME \"Normal\"\n"
      "ADD_STYLE_NAME \"\"\n"
      "PIXEL_SIZE 16\n"
      "POINT_SIZE 160\n"
      "RESOLUTION_X 75\n"
      "RESOLUTION_Y 75\n"
      "SPACING \"C\"\n"
      "AVERAGE_WIDTH 160\n"
      "CHARSET_REGISTRY \"" +
      registry +
      "\"\n"
      "CHARSET_ENCODING \"" +
      encoding +
      "\"\n"
      "FONT_ASCENT 14\n"
      "FONT_DESCENT 2\n"
      "ENDPROPERTIES\n"
      "CHARS " +
      std::to_string(chars) + "\n";
  char row[8];
  for (int i = 0; i < USER_CODES; i++) {
    if (glyph_blank(set, i)) continue;
    uint16_t code = user_code_at(i);
    uint32_t u = user_code_unicode(code);
    out += unicode ? "STARTCHAR uni" + hex_code(u) + "\n" : "STARTCHAR " + hex_code(code) + "\n";
    // BDF wants ENCODING in decimal: 0x7621 goes out as 30241, U+E000 as 57344.
    out += "ENCODING " + std::to_string(unicode ? u : code) + "\n";
    // SWIDTH: 16 dots at 16 points and 75 dots an inch, in thousandths of the point size.
    out += "SWIDTH 960 0\nDWIDTH 16 0\nBBX 16 16 0 -2\nBITMAP\n";
    for (int y = 0; y < 16; y++) {
      std::snprintf(row, sizeof row, "%02X%02X\n", set.pattern[i][2 * y],
                    set.pattern[i][2 * y + 1]);
      out += row;
    }
    out += "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

namespace {

// line is a view that the next call of next_line replaces, so what read_bdf keeps longer, such as
// the registry and a glyph's name, it copies into strings.
struct BdfReader {
  LineReader lines;
  int line_number = 0;
  std::string_view line;  // the current line, without its end

  bool next_line() {
    // False means the end, a read error or a line too long; lines.error and lines.too_long tell
    // them apart. The line is emptied, so a keyword test after a failed read matches nothing, and
    // line_number stays at the last line that was read.
    if (!line_reader_next(&lines, &line)) {
      line = {};
      return false;
    }
    line_number++;
    return true;
  }
  std::string_view keyword() const { return line.substr(0, line.find(' ')); }
  std::string where() const { return "line " + grouped(size_t(line_number)); }
};

// Whole numbers of a line after its keyword; false unless there are exactly n of them.
bool numbers(std::string_view line, int n, long* out) {
  std::string s(
      line.substr(line.find(' ') == std::string_view::npos ? line.size() : line.find(' ')));
  const char* p = s.c_str();
  for (int i = 0; i < n; i++) {
    char* end;
    // strtol leaves errno alone on success, so it is cleared to make an overflow show. out is
    // written before the test, so a false return can leave some of it changed.
    errno = 0;
    out[i] = std::strtol(p, &end, 10);
    if (end == p || errno) return false;
    p = end;
  }
  while (*p == ' ' || *p == '\t') p++;
  // Text left over fails the line: "ENCODING -1 94" is false for n = 1 and true for n = 2.
  return *p == 0;
}

// The value of a string property: the text between its quotes, or the bare word.
std::string property_value(std::string_view line) {
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return "";
  std::string_view v = line.substr(space + 1);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  // The size test keeps a lone quote from serving as both ends, which would make size() - 2 wrap.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// What went wrong at the current line; a read that failed, or a line too long, before it.
int fail(std::string* err, const BdfReader& r, const std::string& what) {
  // A read that failed looks to read_bdf like a file that ended early, so the reader's own error
  // goes before what. next_line did not count the overlong line, hence the + 1.
  if (r.lines.error)
    *err = std::string("cannot read it: ") + std::strerror(r.lines.error);
  else if (r.lines.too_long)
    *err = "line " + grouped(size_t(r.line_number) + 1) + " is longer than " +
           std::to_string(LineReader::MAX_LINE / 1024) + " KB; is it a BDF font?";
  else
    *err = r.where() + ": " + what;
  return -1;
}

int read_bdf(BdfReader& r, GlyphSet* set, Warnings* warnings, std::string* err);

}  // namespace

int bdf_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings,
             std::string* err) {
  auto r = std::make_unique<BdfReader>();
  line_reader_memory(&r->lines, data.data(), data.size());
  return read_bdf(*r, set, warnings, err);
}

int bdf_read_file(int fd, GlyphSet* set, Warnings* warnings, std::string* err) {
  auto r = std::make_unique<BdfReader>();
  line_reader_file(&r->lines, fd);
  return read_bdf(*r, set, warnings, err);
}

namespace {

// Takes the header's properties first, then each STARTCHAR through its ENDCHAR in one turn of the
// outer loop. Keywords it does not know are passed over. A failure part way leaves the glyphs
// placed so far in set, so set counts only when 0 is returned.
int read_bdf(BdfReader& r, GlyphSet* set, Warnings* warnings, std::string* err) {
  std::memset(set, 0, sizeof *set);
  while (r.next_line() && r.line.empty()) {
  }
  if (r.keyword() != "STARTFONT") {
    if (r.lines.error || r.lines.too_long) return fail(err, r, "");
    *err = "not a BDF font (it does not begin with STARTFONT)";
    return -1;
  }
  enum { UNKNOWN, JIS, UNICODE } kind = UNKNOWN;
  std::string registry;
  long box[4] = {0, 0, 0, 0}, ascent = -1, descent = -1;
  bool have_box = false, ended = false, cell_known = false, sixteen = true;
  int baseline = 14;  // the cell's row just below the baseline, from the top
  int outside = 0, no_encoding = 0, placed = 0, clipped = 0, seen[USER_CODES] = {};
  while (r.next_line()) {
    if (r.line.find('\0') != std::string_view::npos)
      return fail(err, r, "holds a NUL byte, which no BDF font has");
    std::string_view key = r.keyword();
    if (key == "CHARSET_REGISTRY") {
      registry = property_value(r.line);
      std::string upper;
      for (char c : registry) upper += char(std::toupper(uint8_t(c)));
      // JISX0208 is matched as a prefix, so "JISX0208.1983" and "jisx0208.1990" both pass;
      // ISO10646 must be the whole value.
      kind = upper.rfind("JISX0208", 0) == 0 ? JIS : upper == "ISO10646" ? UNICODE : UNKNOWN;
    } else if (key == "FONTBOUNDINGBOX") {
      have_box = numbers(r.line, 4, box);
    } else if (key == "FONT_ASCENT" || key == "FONT_DESCENT") {
      long v;
      if (numbers(r.line, 1, &v)) (key == "FONT_ASCENT" ? ascent : descent) = v;
    } else if (key == "ENDFONT") {
      ended = true;
      break;
    } else if (key == "STARTCHAR") {
      if (kind == UNKNOWN)
        return fail(err, r,
                    registry.empty()
                        ? "no CHARSET_REGISTRY before the first glyph"
                        : "CHARSET_REGISTRY \"" + registry + "\" is neither JISX0208 nor ISO10646");
      // Settled once, at the first glyph, so later font properties do not move the baseline. With
      // no ascent or descent given, a FONTBOUNDINGBOX of 16 16 0 -2 yields -2 + 16 = 14 and 2.
      if (!cell_known) {
        // The font's cell: FONT_ASCENT and FONT_DESCENT, else the bounding box of the font.
        if (ascent < 0 && have_box) ascent = box[1] + box[3];
        if (descent < 0 && have_box) descent = -box[3];
        // A cell of 16 rows is the machine's cell, its top row the cell's top row; any other
        // is placed by its baseline, two rows above the bottom of the cell.
        sixteen = ascent >= 0 && descent >= 0 && ascent + descent == 16;
        if (sixteen) baseline = int(ascent);
        cell_known = true;
      }
      std::string name(property_value(r.line));
      long encoding = -1, bbx[4] = {0, 0, 0, 0};
      bool have_bbx = false, have_encoding = false;
      // ENCODING and BBX may come in either order; SWIDTH, DWIDTH and the like are skipped. The
      // loop also stops when the reader does, which the BITMAP test after it catches.
      while (r.next_line() && r.keyword() != "BITMAP") {
        if (r.line.find('\0') != std::string_view::npos)
          return fail(err, r, "holds a NUL byte, which no BDF font has");
        if (r.keyword() == "ENCODING") {
          long e[2];  // a second number follows -1 in a font of its own encoding
          if (!numbers(r.line, 1, e) && !numbers(r.line, 2, e))
            return fail(err, r, "ENCODING is not a number");
          encoding = e[0];
          have_encoding = true;
        } else if (r.keyword() == "BBX") {
          // The limits keep a row to 32 bytes and a bitmap to 8192, and the placing sums far
          // inside an int. A width or height of 0 is allowed.
          if (!numbers(r.line, 4, bbx) || bbx[0] < 0 || bbx[1] < 0 || bbx[0] > 256 ||
              bbx[1] > 256 || bbx[2] < -256 || bbx[2] > 256 || bbx[3] < -256 || bbx[3] > 256)
            return fail(err, r, "BBX needs four numbers, a width and height of 0 to 256");
          have_bbx = true;
        } else if (r.keyword() == "ENDCHAR" || r.keyword() == "STARTCHAR" ||
                   r.keyword() == "ENDFONT") {
          return fail(err, r, "glyph \"" + name + "\" has no BITMAP");
        }
      }
      if (r.keyword() != "BITMAP")
        return fail(err, r, "the file ends inside glyph \"" + name + "\"");
      if (!have_bbx) return fail(err, r, "glyph \"" + name + "\" has no BBX");
      int width = int(bbx[0]), height = int(bbx[1]), row_bytes = (width + 7) / 8;
      std::vector<uint8_t> rows(size_t(row_bytes) * height);
      for (int y = 0; y < height; y++) {
        if (!r.next_line() || r.keyword() == "ENDCHAR")
          return fail(err, r,
                      "glyph \"" + name + "\" has fewer than its " + std::to_string(height) +
                          " bitmap rows");
        std::string_view hex = r.line;
        while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
        // Longer rows are taken if their digits are even in number; the surplus is checked below
        // for hex digits and dropped.
        if (hex.size() < size_t(2 * row_bytes) || hex.size() % 2)
          return fail(err, r,
                      "a bitmap row of glyph \"" + name + "\" needs " +
                          std::to_string(2 * row_bytes) + " hex digits");
        for (int b = 0; b < row_bytes; b++) {
          int hi = hex_digit(hex[2 * b]), lo = hex_digit(hex[2 * b + 1]);
          if (hi < 0 || lo < 0)
            return fail(err, r, "a bitmap row holds a character that is not a hex digit");
          rows[size_t(y) * row_bytes + b] = uint8_t(hi << 4 | lo);
        }
        for (size_t k = 2 * row_bytes; k < hex.size(); k++)
          if (hex_digit(hex[k]) < 0)
            return fail(err, r, "a bitmap row holds a character that is not a hex digit");
      }
      if (!r.next_line() || r.keyword() != "ENDCHAR")
        return fail(err, r, "glyph \"" + name + "\" does not end with ENDCHAR after its bitmap");
      // Tested only after ENDCHAR has been read, so skipping the glyph leaves the reader ready for
      // the next one.
      if (!have_encoding) {
        no_encoding++;
        continue;
      }
      uint16_t code = 0;
      // The range is tested before the cast, or 0x17621 would be cut to the user code 0x7621. 0
      // stands for no user code.
      if (encoding >= 0 && encoding <= 0xFFFF)
        code = kind == JIS ? (user_code_index(uint16_t(encoding)) >= 0 ? uint16_t(encoding) : 0)
                           : user_code_of_unicode(uint32_t(encoding));
      if (code == 0) {
        // The glyph FontForge and its kin add for characters the font lacks is no character.
        if (!(encoding == -1 && name == ".notdef")) outside++;
        continue;
      }
      int index = user_code_index(code);
      // seen is 0 at a code's first glyph and counts up after. The message text is built only
      // while the log still keeps messages.
      if (seen[index]++) {
        if (warnings->keeps())
          warnings->add(
              "repeated code|repeated codes",
              r.where() + ": code " + hex_code(code) + " appears again; the later glyph counts");
        else
          warnings->count("repeated code|repeated codes");
      }
      // place_bitmap only adds dots, so an earlier glyph of the same code is wiped first. With the
      // baseline at 14, BBX 8 10 4 0 gives top 14 - 0 - 10 = 4 and left 4, so the glyph takes rows
      // 4 to 13.
      std::memset(set->pattern[index], 0, FNT_PATTERN_BYTES);
      // BBX's offsets are from the baseline.
      int top = baseline - int(bbx[3]) - height, left = int(bbx[2]);
      placed++;
      clipped +=
          !place_bitmap(rows.data(), row_bytes, width, height, left, top, set->pattern[index]);
    }
  }
  if (!ended) return fail(err, r, "the file ends without ENDFONT (is it cut short?)");
  // Tests for dots, not for glyphs placed, so a font whose user codes are all blank fails as well.
  if (set_blank(*set)) {
    *err = nothing_found(size_t(placed), size_t(outside + no_encoding));
    return -1;
  }
  std::string clip = clipped ? count_of(size_t(clipped), "glyph reaches", "glyphs reach") +
                                   " outside the 16 x 16 cell; clipped"
                             : "";
  if (!sixteen) {
    std::string cell = have_box ? std::to_string(box[0]) + " x " : std::string();
    cell += ascent >= 0 && descent >= 0 ? std::to_string(ascent + descent) : std::string("?");
    warnings->add("cells of another size", "the font's cell is " + cell + " dots, not 16 x 16: " +
                                               placed_on_baseline(size_t(placed), size_t(clipped)));
  } else if (clipped) {
    warnings->add("clipped glyphs", clip);
  }
  if (no_encoding)
    warnings->add(
        "glyphs without ENCODING",
        count_of(size_t(no_encoding), "glyph has", "glyphs have") + " no ENCODING; left out");
  if (outside)
    warnings->add("glyphs outside the user codes",
                  count_of(size_t(outside), "glyph", "glyphs") +
                      " outside the user codes (7621-777E, U+E000-U+E0BB) left out");
  return 0;
}

}  // namespace

// Adds dots to whatever pattern holds, so the caller clears it first. Blank dots off the cell do
// not count as clipping.
bool place_bitmap(const uint8_t* rows, int row_bytes, int width, int height, int left, int top,
                  uint8_t* pattern) {
  bool whole = true;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // Dot 10 of a row is in byte 1, shifted down by 7 - 2 = 5.
      if (!(rows[size_t(y) * row_bytes + x / 8] >> (7 - x % 8) & 1)) continue;
      int cx = left + x, cy = top + y;
      if (cx < 0 || cx >= 16 || cy < 0 || cy >= 16)
        whole = false;
      else
        glyph_set_dot(pattern, cx, cy);
    }
  }
  return whole;
}
