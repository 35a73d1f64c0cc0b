// SPDX-License-Identifier: MIT
// Character codes: the JIS to Shift-JIS conversion, the hex display and the paging order.
#pragma once
#include <cstdint>

typedef int16_t CharCode;  // high byte the JIS row, low byte the cell; 0 no code

uint16_t jis_to_sjis(CharCode code);
void put_hex4(uint16_t value);
uint8_t code_row_next(uint8_t row);
uint8_t code_row_prev(uint8_t row);
