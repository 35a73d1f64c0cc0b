// SPDX-License-Identifier: MIT
// 参照 and 呼出: fetch the pattern of any character into the reference or the edit grid.
#include "app/menu_bar.h"
#include "charstore/code_table.h"
#include "charstore/store_menus.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/bell.h"
#include "platform/cg.h"
#include "platform/gr.h"
#include "platform/ms.h"

static CharCode Chosen;      // the picked code, 0 for none
static uint8_t* TargetGrid;  // RefGrid for 参照, EditGrid for 呼出
static int16_t FetchSlot;    // the slot of 実行

void fetch_into_grid(CharCode code, uint8_t* grid) {
  if (code <= 0) {
    beep();
    return;
  }
  hist_begin(grid == RefGrid ? HIST_REFERENCE : HIST_RECALL, uint16_t(code), 0, nullptr);
  busy_message_show();
  cg_read_pattern(uint16_t(code), GlyphBuffer);
  if (code >= 0x2921 && code <= 0x2B7E) {
    // A half-width pattern has one byte a row; going downwards no byte is overwritten before
    // it has moved.
    uint8_t* pattern = GlyphBuffer + 2;
    for (int16_t r = 15; r >= 0; r--) {
      pattern[2 * r] = pattern[r];
      pattern[2 * r + 1] = 0;
    }
  }
  // The grids are on page 0 while the code table is on page 1.
  ms_hide();
  gr_set_active_page(0);
  if (grid == RefGrid) {
    grid_load_ref(GlyphBuffer);
  } else {
    grid_load_edit(GlyphBuffer);
  }
  gr_set_active_page(1);
  ms_show();
  busy_message_clear();
}

static int16_t fetch_slot(int16_t s) {
  if (s != FetchSlot) return 0;
  fetch_into_grid(Chosen, TargetGrid);
  return Chosen > 0;
}

static void fetch_picked(CharCode v) {
  if (v > 0) Chosen = v;
}

// 前頁, 戻る, 後頁, 実行: slots 3-6 in 参照, 4-7 in 呼出.
static CodeTableMenu ReferenceMenu = {.row = 0x21,
                                      .labels = {-1, -1, -1, 36, 37, 38, 39, -1, -1, -1},
                                      .slot = fetch_slot,
                                      .picked = fetch_picked};
static CodeTableMenu RecallMenu = {.row = 0x76,
                                   .labels = {-1, -1, -1, -1, 36, 37, 38, 39, -1, -1},
                                   .slot = fetch_slot,
                                   .picked = fetch_picked};

static void run_fetch_menu(int16_t slot, CodeTableMenu* menu, uint8_t* grid, uint8_t start_row,
                           int16_t fetch_slot) {
  Chosen = 0;
  TargetGrid = grid;
  FetchSlot = fetch_slot;
  menu->row = start_row;
  code_table_menu(slot, menu);
}

void reference_menu(int16_t slot) {
  run_fetch_menu(slot, &ReferenceMenu, RefGrid, 0x21, 6);
}

void recall_menu(int16_t slot) {
  run_fetch_menu(slot, &RecallMenu, EditGrid, 0x76, 7);
}
