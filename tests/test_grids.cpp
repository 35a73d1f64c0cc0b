// SPDX-License-Identifier: MIT
// The grids' pattern record: unpacking into a grid, packing it back, and the cells drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "glyph/grids.h"
#include "platform/gr.h"
#include "platform/ms.h"

namespace {

// The colour index of the dot square and of the preview pixel of edit cell (c, r).
int edit_square(int c, int r) {
  return Gr.page[0][120 + 16 * r][360 + 16 * c];
}
int edit_preview(int c, int r) {
  return Gr.page[0][344 + r][328 + c];
}

class Grids : public ::testing::Test {
 protected:
  void SetUp() override {
    gr_power_on();
    gr_set_active_page(0);
    std::memset(EditGrid, 0, sizeof EditGrid);
    std::memset(RefGrid, 0, sizeof RefGrid);
  }
};

TEST_F(Grids, UnpackingReadsEachRowLeftByteFirstHighBitLeftmost) {
  uint8_t buf[34] = {};
  buf[2] = 0xA5;
  buf[3] = 0x01;
  buf[32] = 0xFF;
  buf[33] = 0xFF;
  grid_load_edit(buf);
  const uint8_t row0[16] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int c = 0; c < 16; c++) {
    EXPECT_EQ(EditGrid[c], row0[c]) << "row 0, column " << c;
    EXPECT_EQ(EditGrid[16 * 15 + c], 1) << "row 15, column " << c;
    EXPECT_EQ(edit_square(c, 0), row0[c] ? 4 : 0);
    EXPECT_EQ(edit_preview(c, 0), row0[c] ? 4 : 0);
    EXPECT_EQ(edit_preview(c, 15), 4);
  }
  for (int i = 16; i < 16 * 15; i++) EXPECT_EQ(EditGrid[i], 0) << "cell " << i;
}

TEST_F(Grids, PackAfterUnpackGivesTheBytesBackAndKeepsTheHeader) {
  uint8_t src[34], out[34];
  for (int i = 0; i < 34; i++) src[i] = uint8_t(i * 37 + 11);
  std::memset(out, 0xEE, sizeof out);
  grid_load_edit(src);
  grid_pack_edit(out);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(out[1], 0xEE);
  EXPECT_EQ(std::memcmp(out + 2, src + 2, 32), 0);
}

TEST_F(Grids, TheReferenceGridHasItsOwnPlace) {
  uint8_t buf[34] = {};
  buf[2 + 2 * 4 + 1] = 0x01;  // row 4, column 15
  grid_load_ref(buf);
  EXPECT_EQ(RefGrid[16 * 4 + 15], 1);
  EXPECT_EQ(Gr.page[0][120 + 16 * 4][40 + 16 * 15], 4);
  EXPECT_EQ(Gr.page[0][344 + 4][296 + 15], 4);
  for (int i = 0; i < 256; i++) EXPECT_EQ(EditGrid[i], 0);
  EXPECT_EQ(edit_square(15, 4), 0);
}

TEST_F(Grids, ANullBufferRedrawsWhatTheGridHolds) {
  EditGrid[16 * 7 + 3] = 1;
  EditGrid[0] = 1;
  grid_load_edit(nullptr);
  EXPECT_EQ(EditGrid[16 * 7 + 3], 1);
  EXPECT_EQ(EditGrid[0], 1);
  EXPECT_EQ(edit_square(3, 7), 4);
  EXPECT_EQ(edit_preview(3, 7), 4);
  EditGrid[0] = 0;
  grid_load_edit(nullptr);
  EXPECT_EQ(edit_square(0, 0), 0);
  EXPECT_EQ(edit_preview(0, 0), 0);
}

// The dot square fills exactly the space between the lines; the lines are never drawn on.
TEST_F(Grids, ADotSquareStaysInsideItsCell) {
  gr_set_color(2);
  gr_rectangle(3, 352, 112, 384, 144);  // cells (0, 0) - (1, 1) and their lines, all in 2
  grid_draw_edit_cell(0, 0, 1);
  EXPECT_EQ(Gr.page[0][113][353], 4);
  EXPECT_EQ(Gr.page[0][127][367], 4);
  EXPECT_EQ(Gr.page[0][112][360], 2);
  EXPECT_EQ(Gr.page[0][120][352], 2);
  EXPECT_EQ(Gr.page[0][128][360], 2);
  EXPECT_EQ(Gr.page[0][120][368], 2);
}

// A cell goes to the active page, and the pointer is shown afterwards even if it was hidden.
TEST_F(Grids, ACellIsDrawnOnTheActivePageWithThePointerShownAfter) {
  ms_power_on(true);
  ms_hide();
  gr_set_active_page(1);
  grid_draw_ref_cell(2, 3, 1);
  EXPECT_TRUE(Ms.shown);
  EXPECT_EQ(Gr.page[1][120 + 16 * 3][40 + 16 * 2], 4);
  EXPECT_EQ(Gr.page[1][344 + 3][296 + 2], 4);
  EXPECT_EQ(Gr.page[0][120 + 16 * 3][40 + 16 * 2], 0);
  EXPECT_EQ(Gr.page[0][344 + 3][296 + 2], 0);
}

}  // namespace
