// The code table: one JIS row on graphics page 1 and the text plane, in which codes are picked.
#pragma once
#include <cstdint>

#include "charstore/codes.h"

void code_table_open(uint8_t row);
void code_table_fill(uint8_t row);
CharCode code_table_pick(uint8_t row, int16_t field);  // code, 0, -1 or -2
