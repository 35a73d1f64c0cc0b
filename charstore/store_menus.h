// SPDX-License-Identifier: MIT
// The five code-table sub-menus: 参照, 呼出, 登録, 抹消, 編集.
#pragma once
#include <cstdint>

#include "charstore/codes.h"

void reference_menu(int16_t slot);
void recall_menu(int16_t slot);
void fetch_into_grid(CharCode code, uint8_t* grid);
void register_menu(int16_t slot);
void register_char(CharCode code);
void delete_menu(int16_t slot);
int16_t delete_codes(CharCode* first, CharCode* last, int16_t state);
void edit_menu(int16_t slot);
int16_t edit_codes(int16_t* operation, CharCode* a, CharCode* b, int16_t count);
