// SPDX-License-Identifier: MIT
// Character codes: the Shift-JIS conversion, the hex display and the order of the rows.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell.h"
#include "charstore/codes.h"
#include "platform/tx.h"

TEST(JisToSjis, MappingEdges) {
  const struct {
    CharCode jis;
    uint16_t sjis;
  } cases[] = {
      {0x2121, 0x8140},  // first code
      {0x215F, 0x817E},  // last trail byte below 0x7F
      {0x2160, 0x8180},  // the trail byte skips 0x7F
      {0x217E, 0x819E},  // last cell of an odd row
      {0x2221, 0x819F},  // even row: the trail continues where the odd row stopped
      {0x227E, 0x81FC}, {0x5E7E, 0x9FFC},  // last code below the lead-byte gap
      {0x5F21, 0xE040},                    // lead bytes jump over 0xA0-0xDF
      {0x7621, 0xEB9F},                    // user rows
      {0x767E, 0xEBFC}, {0x7721, 0xEC40}, {0x777E, 0xEC9E}, {0x7C7E, 0xEEFC},  // last extension row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.sjis, jis_to_sjis(c.jis)) << std::hex << c.jis;
  }
}

static std::string hex_on_text_plane(uint16_t value) {
  tx_power_on();
  tx_set_attr(0xA1);
  tx_locate(10, 6);
  put_hex4(value);
  std::string s;
  for (int c = 10; c < 14; c++) {
    EXPECT_EQ(CELL_SINGLE, Tx.cell[6][c].kind);
    EXPECT_EQ(0xA1, Tx.cell[6][c].attr);
    s += char(Tx.cell[6][c].code);
  }
  // The digits are written at the cursor and nothing beyond them.
  EXPECT_EQ(' ', Tx.cell[6][9].code);
  EXPECT_EQ(' ', Tx.cell[6][14].code);
  return s;
}

TEST(PutHex4, FourUpperCaseDigitsAtTheCursor) {
  const struct {
    uint16_t value;
    const char* text;
  } cases[] = {
      {0x2B7E, "2B7E"}, {0x0000, "0000"}, {0x0009, "0009"},
      {0x000A, "000A"}, {0xFFFF, "FFFF"}, {0x7621, "7621"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, hex_on_text_plane(c.value));
}

// The whole paging order, walked forwards from 0x21 until it comes back.
static std::vector<int> walk_forward() {
  std::vector<int> rows;
  uint8_t row = 0x21;
  do {
    rows.push_back(row);
    row = code_row_next(row);
  } while (row != 0x21 && rows.size() < 200);
  return rows;
}

static std::vector<int> expected_order(bool ext) {
  std::vector<int> rows;
  for (int r = 0x21; r <= 0x27; r++) rows.push_back(r);
  for (int r = 0x29; r <= 0x2D; r++) rows.push_back(r);
  for (int r = 0x30; r <= 0x73; r++) rows.push_back(r);
  if (ext)
    for (int r = 0x79; r <= 0x7C; r++) rows.push_back(r);
  rows.push_back(0x76);
  rows.push_back(0x77);
  return rows;
}

TEST(CodeRows, PagingOrderWithAndWithoutExtensionRows) {
  for (int ext = 0; ext <= 1; ext++) {
    ExtRowsPresent = uint8_t(ext);
    std::vector<int> order = walk_forward();
    EXPECT_EQ(expected_order(ext), order) << "ExtRowsPresent " << ext;
    // Previous undoes next everywhere in the order.
    for (size_t i = 0; i < order.size(); i++) {
      int next = order[(i + 1) % order.size()];
      EXPECT_EQ(order[i], code_row_prev(uint8_t(next))) << std::hex << next;
    }
  }
  ExtRowsPresent = 0;
}

TEST(CodeRows, NamedEdges) {
  const struct {
    int ext, row, next, prev;
  } cases[] = {
      {0, 0x21, 0x22, 0x77}, {0, 0x27, 0x29, 0x26}, {0, 0x29, 0x2A, 0x27}, {0, 0x2D, 0x30, 0x2C},
      {0, 0x30, 0x31, 0x2D}, {0, 0x73, 0x76, 0x72}, {0, 0x76, 0x77, 0x73}, {0, 0x77, 0x21, 0x76},
      {1, 0x73, 0x79, 0x72}, {1, 0x76, 0x77, 0x7C}, {1, 0x79, 0x7A, 0x73}, {1, 0x7C, 0x76, 0x7B},
  };
  for (const auto& c : cases) {
    ExtRowsPresent = uint8_t(c.ext);
    EXPECT_EQ(c.next, code_row_next(uint8_t(c.row))) << std::hex << c.row << " ext " << c.ext;
    EXPECT_EQ(c.prev, code_row_prev(uint8_t(c.row))) << std::hex << c.row << " ext " << c.ext;
  }
  ExtRowsPresent = 0;
}
