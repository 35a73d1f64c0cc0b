// Procedures of the code table and its sub-menus that are not built yet.
#include "charstore/code_table.h"
#include "charstore/store_menus.h"

uint16_t jis_to_sjis(CharCode code) {
  return 0;
}
void put_hex4(uint16_t) {}
uint8_t code_row_next(uint8_t row) {
  return row;
}
uint8_t code_row_prev(uint8_t row) {
  return row;
}
void code_table_open(uint8_t) {}
void code_table_fill(uint8_t) {}
CharCode code_table_pick(uint8_t, int16_t) {
  return -1;
}
void reference_menu(int16_t) {}
void recall_menu(int16_t) {}
void register_menu(int16_t) {}
void delete_menu(int16_t) {}
void edit_menu(int16_t) {}
