// SPDX-License-Identifier: MIT
// A whole piece of work as a user does it: recall a character, touch it up, register it, save
// the set in a font file picked in the browser, quit; then the file holds exactly that record.
#include <gtest/gtest.h>

#include <string>

#include "platform/cg.h"
#include "tests/support/headless.h"

namespace {

std::string button(int p) {
  return "click " + std::to_string(64 * p + 32) + " 72\n";
}

// The place of cell c in the code table.
std::string table_place(int cell) {
  int n = cell - 0x20;
  return "click " + std::to_string(72 + 32 * (n % 16) + 16) + " " +
         std::to_string(136 + 32 * (n / 16) + 16) + "\n";
}

}  // namespace

TEST(Session, RecallPaintShiftRegisterSaveQuit) {
  std::string dir = make_temp_dir();
  write_file(dir + "/MYSET.FNT", std::string(34 * 3, '\x55'));  // an older set, to be replaced
  std::string script;
  script += button(5);                                              // 呼出, opens on row 0x76
  for (int i = 0; i < 4; i++) script += button(6);                  // 後頁: 77, 21, 22, 23
  script += table_place(0x41);                                      // Ａ
  script += button(7);                                              // 実行: into the edit grid
  script += "click 360 120\n";                                      // one more dot at (0, 0)
  script += button(2) + button(1) + button(2);                      // 移動: 左 by 1, 戻る
  script += button(6) + table_place(0x25) + button(4) + button(6);  // 登録 0x7625, 実行, 戻る
  script += button(9) + "click 48 184\n";                           // FILE, the first file
  script += "text file.txt\n";
  script += button(6) + button(9);  // 書込, 終了
  HeadlessRun r = run_headless(script, {"--drive", "A=" + dir});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("exit 0\n", r.out) << "no prompt after the save, no beep";
  EXPECT_NE(std::string::npos, r.file("file.txt").find("Font file:A:\\MYSET"));

  // What the file must hold: Ａ's pattern with dot (0, 0) set, rotated one dot to the left.
  std::string err;
  ASSERT_EQ(0, cg_rom_from_fonts(&err)) << err;
  uint8_t a[34];
  cg_read_pattern(0x2341, a);
  uint8_t grid[16][16];
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) grid[r][c] = (a[2 + 2 * r + c / 8] >> (7 - c % 8)) & 1;
  grid[0][0] = 1;
  std::string want = "\x76\x25";
  for (int r = 0; r < 16; r++)
    for (int b = 0; b < 2; b++) {
      uint8_t byte = 0;
      for (int k = 0; k < 8; k++) byte = uint8_t(byte << 1 | grid[r][(8 * b + k + 1) % 16]);
      want += char(byte);
    }
  EXPECT_EQ(want, read_file(dir + "/MYSET.FNT"));
}
