// SPDX-License-Identifier: MIT
// The code table: one JIS row on graphics page 1 and the text plane, in which codes are picked.
#pragma once
#include <cstdint>

#include "charstore/codes.h"

void code_table_open(uint8_t row);
void code_table_fill(uint8_t row);
CharCode code_table_pick(uint8_t row, int16_t field);  // code, 0, -1 or -2
// True when (x, y) lies inside the table's 16 x 6 cells.
bool code_table_inside(int16_t x, int16_t y);

// Writes the character of a code at (col, row) in the current attribute.
void code_table_put_char(CharCode code, int16_t col, int16_t row);
// Writes "　　" (four blank cells) at (col, row) in the current attribute.
void code_table_blank(int16_t col, int16_t row);
// Blanks pick field p (its character line, row 4, and its code line, row 6).
void pick_field_blank(int16_t p);
// "ただいま実行中・・・" at column 30, row 22, and its removal.
void busy_message_show();
void busy_message_clear();

// One code-table sub-menu as the shared frame runs it. The frame itself handles 戻る (the
// opening slot) and the paging labels 前頁, 後頁, 76台 and 77台; the hooks act on the
// sub-menu's own state, and a null hook stands for the usual behaviour.
struct CodeTableMenu {
  uint8_t row;         // the current row
  int16_t labels[10];  // the MenuLabels entry written in each slot, -1 for none
  // Any other labelled slot; a nonzero result ends the sub-menu.
  int16_t (*slot)(int16_t s) = nullptr;
  // The pick field of the next pick, -1 while picks are not taken; null: field 0.
  int16_t (*pick_field)() = nullptr;
  // A pick result of 0 or above (0 for the two places without a character).
  void (*picked)(CharCode v) = nullptr;
  // Nonzero: the right button steps back one pick instead of ending the sub-menu.
  int16_t (*holds_right)() = nullptr;
  // Called once the right button is up; nonzero: go on with the position read last.
  int16_t (*step_back)() = nullptr;
};

// Called by the five code-table sub-menus with the main-bar slot that opened them; returns
// when the sub-menu ends, with the main screen drawn again.
void code_table_menu(int16_t opening_slot, CodeTableMenu* menu);
