// SPDX-License-Identifier: MIT
// The text plane: Shift-JIS into cells, wrapping, the console escapes, the text and attribute
// dumps, Shift-JIS arithmetic, and how the cells are drawn over the graphics.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cg.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/sjis.h"
#include "platform/tx.h"
#include "tests/support/headless.h"

class Text : public testing::Test {
 protected:
  void SetUp() override { tx_power_on(); }
};

struct Cell {
  uint8_t kind;
  uint16_t code;
};

TEST_F(Text, CellsTakenByEachKindOfCode) {
  const struct {
    const char* sjis;
    std::vector<Cell> cells;
  } cases[] = {
      {"AB", {{CELL_SINGLE, 'A'}, {CELL_SINGLE, 'B'}}},
      {"\xB1", {{CELL_SINGLE, 0xB1}}},                            // half-width katakana
      {"\x88\x9F", {{CELL_LEFT, 0x3021}, {CELL_RIGHT, 0x3021}}},  // 亜
      {"\x81\x40", {{CELL_SINGLE, ' '}, {CELL_SINGLE, ' '}}},     // full-width space
      {"\x85\x40", {{CELL_HALF, 0x2921}}},                        // half-width double-byte
      {"\x85\xE4", {{CELL_HALF, 0x2A66}}},                        // row 0x2A, second half
      {"\x86\x40", {{CELL_HALF, 0x2B21}}},                        // 0x86 below 0x9F
      {"\x86\x9E", {{CELL_HALF, 0x2B7E}}},
      {"\x86\x9F", {{CELL_LEFT, 0x2C21}, {CELL_RIGHT, 0x2C21}}},  // 0x86 from 0x9F: full
      {"\x87\x40", {{CELL_LEFT, 0x2D21}, {CELL_RIGHT, 0x2D21}}},
      {"\xEB\x9F", {{CELL_LEFT, 0x7621}, {CELL_RIGHT, 0x7621}}},  // a user code
      {"\xEE\xFC", {{CELL_LEFT, 0x7C7E}, {CELL_RIGHT, 0x7C7E}}},  // last lead byte
      {"\xEF\x40", {{CELL_SINGLE, 0xEF}, {CELL_SINGLE, 0x40}}},   // not a lead byte
      {"a\x88\x9F"
       "b",
       {{CELL_SINGLE, 'a'}, {CELL_LEFT, 0x3021}, {CELL_RIGHT, 0x3021}, {CELL_SINGLE, 'b'}}},
      {"x\x82", {{CELL_SINGLE, 'x'}, {CELL_SINGLE, 0x82}}},  // a lead byte at the end
  };
  for (const auto& c : cases) {
    tx_clear('.', 0x00);
    tx_locate(3, 2);
    tx_set_attr(0x81);
    tx_puts(c.sjis);
    for (size_t i = 0; i < c.cells.size(); i++) {
      const TextCell& got = Tx.cell[2][3 + i];
      EXPECT_EQ(c.cells[i].kind, got.kind) << c.sjis << " cell " << i;
      EXPECT_EQ(c.cells[i].code, got.code) << c.sjis << " cell " << i;
      EXPECT_EQ(0x81, got.attr) << c.sjis << " cell " << i;
    }
    EXPECT_EQ('.', Tx.cell[2][3 + c.cells.size()].code) << c.sjis << ": too many cells";
    EXPECT_EQ('.', Tx.cell[2][2].code) << c.sjis;
    EXPECT_EQ(3, Tx.col) << "the position does not move";
    EXPECT_EQ(2, Tx.row);
  }
}

TEST_F(Text, TextPastColumn79GoesOnInTheNextRowAndStopsAtTheEnd) {
  tx_locate(78, 3);
  tx_puts("ABCD");
  EXPECT_EQ('A', Tx.cell[3][78].code);
  EXPECT_EQ('B', Tx.cell[3][79].code);
  EXPECT_EQ('C', Tx.cell[4][0].code);
  EXPECT_EQ('D', Tx.cell[4][1].code);

  tx_locate(79, 5);
  tx_puts(
      "\x88\x9F"
      "z");  // a full-width code across the row end
  EXPECT_EQ(CELL_LEFT, Tx.cell[5][79].kind);
  EXPECT_EQ(CELL_RIGHT, Tx.cell[6][0].kind);
  EXPECT_EQ('z', Tx.cell[6][1].code);

  tx_locate(78, 24);
  tx_puts("EFGH\x88\x9F");
  EXPECT_EQ('E', Tx.cell[24][78].code);
  EXPECT_EQ('F', Tx.cell[24][79].code);
  EXPECT_EQ(' ', Tx.cell[0][0].code) << "nothing wraps to the top";
  EXPECT_EQ(' ', Tx.cell[0][1].code);

  tx_locate(79, 24);
  tx_puts("\x88\x9F");  // only the left half fits
  EXPECT_EQ(CELL_LEFT, Tx.cell[24][79].kind);
}

TEST_F(Text, OverwritingHalfAPairLeavesTheOtherHalf) {
  tx_puts("\x8A\xBF\x8E\x9A");  // 漢字
  tx_puts("a");
  EXPECT_EQ('a', Tx.cell[0][0].code);
  EXPECT_EQ(CELL_RIGHT, Tx.cell[0][1].kind);
  EXPECT_EQ(CELL_LEFT, Tx.cell[0][2].kind);
  EXPECT_EQ("a 字\n", split_lines(tx_dump_text())[0] + "\n");
}

// A half whose partner was overwritten, or never written, is a blank in the text output, so
// the cells after it keep their columns; a pair split across the row end is written at its left.
TEST_F(Text, DumpWritesALoneHalfAsABlank) {
  const struct {
    std::vector<std::pair<int, const char*>> writes;  // (column of row 0, Shift-JIS)
    const char* line0;
  } cases[] = {
      {{{0, "\x8A\xBF\x8E\x9A"}, {3, "b"}}, "漢 b"},        // a lone left half
      {{{0, "\x8A\xBF\x8E\x9A"}, {1, "\x8E\x9A"}}, " 字"},  // both ends lone
      {{{0, "\x8A\xBF"}, {1, "\x8A\xBF"}}, " 漢"},          // the same code, shifted
  };
  for (const auto& c : cases) {
    tx_power_on();
    for (auto [col, text] : c.writes) {
      tx_locate(col, 0);
      tx_puts(text);
    }
    std::vector<std::string> lines = split_lines(tx_dump_text());
    ASSERT_EQ(25u, lines.size());
    EXPECT_EQ(c.line0, lines[0]) << c.line0;
  }
  tx_power_on();
  tx_locate(79, 0);
  tx_puts("\x8A\xBF");  // its right half goes on to the next row
  EXPECT_EQ(std::string(79, ' ') + "漢", split_lines(tx_dump_text())[0]);
  tx_locate(79, 24);
  tx_puts("\x8A\xBF");  // only the left half fits
  EXPECT_EQ("", split_lines(tx_dump_text())[24]);
}

TEST_F(Text, PositionClearAndPowerOn) {
  tx_locate(200, -4);
  EXPECT_EQ(79, Tx.col);
  EXPECT_EQ(0, Tx.row);
  tx_clear('*', 0x41);
  for (int r : {0, 24})
    for (int c : {0, 79}) {
      EXPECT_EQ('*', Tx.cell[r][c].code);
      EXPECT_EQ(0x41, Tx.cell[r][c].attr);
      EXPECT_EQ(CELL_SINGLE, Tx.cell[r][c].kind);
    }
  tx_display(0);
  tx_cursor(0);
  tx_power_on();
  EXPECT_EQ(' ', Tx.cell[12][40].code);
  EXPECT_EQ(0xE1, Tx.cell[12][40].attr);
  EXPECT_EQ(0xE1, Tx.attr);
  EXPECT_EQ(0, Tx.col);
  EXPECT_TRUE(Tx.display && Tx.cursor && Tx.fkey_line);
}

TEST_F(Text, ConsoleEscapesSwitchTheFunctionKeyLine) {
  const struct {
    const char* s;
    bool before, after;
  } cases[] = {
      {"\x1b[>1h", true, false},
      {"\x1b[>1l", false, true},
      {"hello \x1b[>1h world", true, false},
      {"\x1b[>1h\x1b[>1l", true, true},
      {"\x1b[>5h", true, true},  // another escape changes nothing
      {"\x1b[>1", true, true},   // cut short
      {"\x1b", false, false},
      {"", true, true},
  };
  for (const auto& c : cases) {
    Tx.fkey_line = c.before;
    con_write(c.s);
    EXPECT_EQ(c.after, Tx.fkey_line) << c.s + 1;
  }
  tx_power_on();
  con_write("ordinary text");
  EXPECT_EQ(' ', Tx.cell[0][0].code) << "console text does not reach the cells";
}

TEST_F(Text, DumpShowsEachCodeInItsUnicodeForm) {
  const struct {
    const char* sjis;
    const char* utf8;
  } cases[] = {
      {"Hello, 1+1=2", "Hello, 1+1=2"},
      {"\x8A\x4F\x8E\x9A", "外字"},
      {"a\x81\x40"
       "b",
       "a  b"},
      {"\xB1\xDF", "ｱﾟ"},
      {"\x85\x40\x85\x60\x85\x7B\x85\x9E", "!A¥‾"},  // row 0x29: JIS X 0201 Roman
      {"\x85\x9F\x85\xDD", "｡ﾟ"},                    // row 0x2A to 0x5F: half-width katakana
      {"\x85\xDE\x85\xE4\x85\xF4\x85\xFC", "ヰｶﾞﾊﾟﾎﾟ"},
      {"\x87\x40\x87\x54", "①Ⅰ"},                                        // NEC special characters
      {"\xED\x40", "纊"},                                                // NEC-selected extension
      {"\xEB\x9F\xEB\xA0\xEC\x40\xEC\x9E", "\uE000\uE001\uE05E\uE0BB"},  // user codes
      {"\x86\x40", "\uFFFD"},                                            // nothing for it in CP932
      {"\x86\x41\x86\x42\x86\x90\x86\x96\x86\x9D\x86\x9E", "〝〟’〈】ｰ"},  // row 0x2B
      {"\x86\x43", "\uFFFD"},  // a box-drawing piece of unknown order
      {"  x  ", "  x"},
  };
  for (const auto& c : cases) {
    tx_power_on();
    tx_puts(c.sjis);
    std::string dump = tx_dump_text();
    std::vector<std::string> lines = split_lines(dump);
    ASSERT_EQ(25u, lines.size()) << c.utf8;
    EXPECT_EQ(c.utf8, lines[0]);
    EXPECT_EQ(std::string(c.utf8) + "\n" + std::string(24, '\n'), dump);
  }
}

TEST_F(Text, AttributeDumpIsTwentyFiveLinesOfEightyBytes) {
  tx_locate(78, 0);
  tx_set_attr(0xC5);
  tx_puts("abc");
  std::string dump = tx_dump_attrs();
  std::vector<std::string> lines = split_lines(dump);
  ASSERT_EQ(25u, lines.size());
  for (const std::string& l : lines) EXPECT_EQ(80u * 3 - 1, l.size());
  EXPECT_EQ("e1 e1 c5 c5", lines[0].substr(76 * 3, 11));
  EXPECT_EQ("c5 e1", lines[1].substr(0, 5));
  EXPECT_EQ('\n', dump.back());
}

TEST(ShiftJis, ArithmeticBothWays) {
  const struct {
    uint16_t jis, sjis;
  } known[] = {
      {0x2121, 0x8140}, {0x2422, 0x82A0}, {0x3021, 0x889F}, {0x5E7E, 0x9FFC},
      {0x5F21, 0xE040}, {0x7621, 0xEB9F}, {0x7721, 0xEC40}, {0x777E, 0xEC9E},
      {0x2D21, 0x8740}, {0x7921, 0xED40}, {0x2A60, 0x85DE}, {0x7E7E, 0xEFFC},
  };
  for (const auto& k : known) {
    EXPECT_EQ(k.sjis, jis_to_sjis_code(k.jis)) << std::hex << k.jis;
    EXPECT_EQ(k.jis, sjis_to_jis(k.sjis)) << std::hex << k.sjis;
  }
  int codes = 0;
  for (int r = 0x21; r <= 0x7E; r++)
    for (int c = 0x21; c <= 0x7E; c++) {
      uint16_t jis = uint16_t(r << 8 | c);
      uint16_t s = jis_to_sjis_code(jis);
      ASSERT_EQ(jis, sjis_to_jis(s)) << std::hex << jis;
      codes++;
    }
  EXPECT_EQ(94 * 94, codes);
  for (uint16_t bad : {0x0041, 0x8120, 0x817F, 0x81FD, 0xA0A0, 0xF040, 0x4142})
    EXPECT_EQ(0, sjis_to_jis(bad)) << std::hex << bad;
  for (uint16_t bad : {0x2020, 0x217F, 0x7F21, 0x0000}) EXPECT_EQ(0, jis_to_sjis_code(bad));
}

TEST(ShiftJis, Utf8ToShiftJis) {
  std::string s;
  EXPECT_EQ(0, utf8_to_sjis("aあ外ｱ", &s));
  EXPECT_EQ("a\x82\xA0\x8A\x4F\xB1", s);
  EXPECT_EQ(0, utf8_to_sjis("", &s));
  EXPECT_EQ("", s);
  EXPECT_EQ(-1, utf8_to_sjis("a\U0001F600", &s));  // no Shift-JIS form
  EXPECT_EQ(-1, utf8_to_sjis("\xE3\x81", &s));     // broken UTF-8
  EXPECT_EQ("\xE2\x80\xBE", utf8_of(0x203E));
  EXPECT_EQ("\xF0\x9F\x98\x80", utf8_of(0x1F600));
  EXPECT_EQ("A", utf8_of('A'));
}

// Drawing the cells: the glyph patterns come from the character generator, so the expected
// pixels are worked out from its own bytes (a blank stand-in ROM still gives the right answer).
class TextDrawing : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string err;
    cg_rom_from_fonts(&err);
  }
  void SetUp() override {
    gr_power_on();
    tx_power_on();
    cg_power_on();
    Tx.fkey_line = false;
    Tx.cursor = false;
    gr_remap_palette(1, Back);
    gr_clear(1);
  }
  void compose(bool blink_on) { frame_compose(frame.data(), blink_on, false); }
  uint32_t at(int x, int y) const { return frame[y * GR_WIDTH + x]; }
  // The 16 scan lines of the cell's pattern.
  static std::array<uint8_t, 16> pattern_of(const TextCell& cell) {
    std::array<uint8_t, 16> rows{};
    if (cell.kind == CELL_SINGLE) {
      std::memcpy(rows.data(), cg_ank(uint8_t(cell.code)), 16);
      return rows;
    }
    bool half = false;
    const uint8_t* g = cg_glyph(cell.code, &half);
    for (int y = 0; y < 16; y++)
      rows[y] = half ? (cell.kind == CELL_RIGHT ? 0 : g[y]) : g[2 * y + (cell.kind == CELL_RIGHT)];
    return rows;
  }
  static const uint32_t Back = 0x0A0603;  // a palette colour no text colour shares
  uint32_t back_rgb = screen_rgb(Back);
  std::vector<uint32_t> frame = std::vector<uint32_t>(GR_WIDTH * GR_HEIGHT);
};

static uint32_t text_rgb(uint8_t attr) {
  switch (attr & 0xE0) {
    case 0x00:
      return 0x000000;
    case 0x20:
      return 0x0000FF;  // blue
    case 0x40:
      return 0xFF0000;  // red
    case 0x60:
      return 0xFF00FF;  // magenta
    case 0x80:
      return 0x00FF00;  // green
    case 0xA0:
      return 0x00FFFF;  // cyan
    case 0xC0:
      return 0xFFFF00;  // yellow
    default:
      return 0xFFFFFF;  // white
  }
}

TEST_F(TextDrawing, AttributesDecideInkFillAndColour) {
  const uint8_t attrs[] = {0xE1, 0x41, 0x21, 0x81, 0xA1, 0xC1, 0x61, 0x01, 0xC5, 0x85,
                           0xE0, 0xE4, 0x43, 0xE3, 0xE9, 0xE8, 0xEB, 0xE7, 0x4D, 0xAF};
  const char* texts[] = {"Ag", "\x8A\x4F", "\x85\x60", "\xB1"};
  for (uint8_t a : attrs)
    for (const char* t : texts)
      for (bool blink_on : {true, false}) {
        SetUp();
        tx_locate(10, 5);
        tx_set_attr(a);
        tx_puts(t);
        compose(blink_on);
        for (int c = 10; c < 12; c++) {
          const TextCell& cell = Tx.cell[5][c];
          if (cell.attr != a) continue;  // a one-cell text
          std::array<uint8_t, 16> rows = pattern_of(cell);
          bool visible = (a & 1) && (blink_on || !(a & 2));
          for (int y = 0; y < 16; y++)
            for (int x = 0; x < 8; x++) {
              bool dot = visible && ((rows[y] & (0x80 >> x)) || ((a & 8) && y == 15));
              uint32_t want =
                  (a & 4) ? (dot ? back_rgb : text_rgb(a)) : (dot ? text_rgb(a) : back_rgb);
              ASSERT_EQ(want, at(c * 8 + x, 5 * 16 + y))
                  << std::hex << "attr " << int(a) << " text " << t << " blink " << blink_on
                  << std::dec << " cell " << c << " x " << x << " y " << y;
            }
        }
        EXPECT_EQ(back_rgb, at(12 * 8 + 2, 5 * 16 + 15)) << "the next cell is untouched";
      }
}

// Cases that need no font: underline is ink of its own, reverse fills the whole cell.
TEST_F(TextDrawing, UnderlineBlinkAndReverseWithoutAFont) {
  const struct {
    uint8_t attr;
    bool blink_on;
    uint32_t last_line;  // the cell's last scan line
    uint32_t top_line;   // the cell's first scan line (no glyph reaches it)
  } cases[] = {
      {0xE9, true, 0xFFFFFF, 0},
      {0xE9, false, 0xFFFFFF, 0},
      {0xEB, true, 0xFFFFFF, 0},
      {0xEB, false, 0, 0},
      {0xE8, true, 0, 0},
      {0x49, true, 0xFF0000, 0},
      {0xE4, true, 0xFFFFFF, 0xFFFFFF},
      {0xE7, false, 0xFFFFFF, 0xFFFFFF},
      {0xED, true, 0, 0xFFFFFF},
      {0x25, true, 0x0000FF, 0x0000FF},
  };
  for (const auto& c : cases) {
    SetUp();
    tx_locate(0, 3);
    tx_set_attr(c.attr);
    tx_puts(" ");
    compose(c.blink_on);
    uint32_t last = c.last_line ? c.last_line : back_rgb;
    uint32_t top = c.top_line ? c.top_line : back_rgb;
    for (int x = 0; x < 8; x++) {
      EXPECT_EQ(last, at(x, 3 * 16 + 15)) << std::hex << int(c.attr) << " blink " << c.blink_on;
      EXPECT_EQ(top, at(x, 3 * 16)) << std::hex << int(c.attr) << " blink " << c.blink_on;
    }
  }
}

TEST_F(TextDrawing, TextColoursDoNotFollowThePalette) {
  tx_locate(0, 0);
  tx_set_attr(0x49);  // red, underlined
  tx_puts("x");
  tx_locate(0, 1);
  tx_set_attr(0xC5);  // yellow reversed
  tx_puts(" ");
  uint32_t grey[16];
  for (uint32_t& g : grey) g = 0x070707;
  gr_remap_all_palette(grey);
  compose(true);
  EXPECT_EQ(0xFF0000u, at(3, 15));
  EXPECT_EQ(0xFFFF00u, at(3, 16));
  EXPECT_EQ(screen_rgb(0x070707), at(3, 40));
}

TEST_F(TextDrawing, DisplaySwitchesHideTextOrGraphics) {
  tx_set_attr(0xED);  // reversed and underlined: draws with or without a font
  tx_puts("a");
  Tx.cursor = true;
  tx_display(0);
  compose(true);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 8; x++) ASSERT_EQ(back_rgb, at(x, y));
  tx_display(1);
  gr_display(0);
  compose(true);
  EXPECT_EQ(0xFFFFFFu, at(0, 0)) << "text stays over black graphics";
  EXPECT_EQ(0u, at(100, 100));
}

TEST_F(TextDrawing, CursorIsTheLastTwoLinesInTheVisiblePhase) {
  tx_locate(5, 7);
  Tx.cursor = true;
  compose(true);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 8; x++)
      ASSERT_EQ(y >= 14 ? 0xFFFFFFu : back_rgb, at(5 * 8 + x, 7 * 16 + y)) << x << "," << y;
  compose(false);
  EXPECT_EQ(back_rgb, at(5 * 8, 7 * 16 + 15));
  Tx.cursor = false;
  compose(true);
  EXPECT_EQ(back_rgb, at(5 * 8, 7 * 16 + 15));
}

TEST_F(TextDrawing, FunctionKeyLineTakesTheLastRow) {
  tx_locate(0, 24);
  tx_set_attr(0xE9);
  tx_puts("____");
  Tx.fkey_line = true;
  compose(true);
  EXPECT_EQ(back_rgb, at(2, 24 * 16 + 15)) << "row 24's own text is not shown";
  int white = 0;
  for (int y = 24 * 16; y < 400; y++)
    for (int x = 0; x < GR_WIDTH; x++) white += at(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 10 * 5 * 64) << "ten reversed boxes";
  EXPECT_EQ(back_rgb, at(2, 23 * 16 + 15));
  Tx.fkey_line = false;
  compose(true);
  EXPECT_EQ(0xFFFFFFu, at(2, 24 * 16 + 15));
}

// A user code is drawn from the character generator's RAM at every frame, so a new pattern
// shows without writing the text again.
TEST_F(TextDrawing, UserCodesShowTheirCurrentPattern) {
  tx_puts("\xEB\x9F");  // 0x7621
  uint8_t glyph[34] = {0x76, 0x21};
  for (int i = 2; i < 34; i++) glyph[i] = uint8_t(i * 37);
  for (int round = 0; round < 2; round++) {
    cg_define_char(0x7621, glyph);
    compose(true);
    bool half = false;
    const uint8_t* g = cg_glyph(0x7621, &half);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        bool dot = g[2 * y + x / 8] & (0x80 >> (x % 8));
        ASSERT_EQ(dot ? 0xFFFFFFu : back_rgb, at(x, y)) << x << "," << y;
      }
    for (int i = 2; i < 34; i++) glyph[i] = uint8_t(~glyph[i]);
  }
}
