// SPDX-License-Identifier: MIT
// The text plane: 80 x 25 cells of a character code and an attribute, and the console.
#pragma once
#include <cstdint>
#include <string>

enum { TX_COLS = 80, TX_ROWS = 25 };

void tx_clear(int ch, int attr);
void tx_locate(int col, int row);
void tx_set_attr(int attr);
void tx_puts(const char* s);  // Shift-JIS from the located position; the position stays
void tx_display(int on);
void tx_cursor(int on);
void con_write(const char* s);  // console output; understands ESC "[>1h" and ESC "[>1l"

// The machine's side.
enum TextCellKind : uint8_t {
  CELL_SINGLE = 0,  // a single-byte code (ASCII, half-width katakana)
  CELL_HALF = 1,    // a half-width double-byte code (JIS rows 0x29-0x2B), one cell
  CELL_LEFT = 2,    // left half of a full-width code
  CELL_RIGHT = 3,   // right half of a full-width code
};

struct TextCell {
  uint16_t code;  // the single-byte code, or the JIS code of a double-byte character
  uint8_t attr;   // bit 0 shown, 1 blink, 2 reverse, 3 underline, bits 5-7 blue, red, green
  uint8_t kind;   // TextCellKind
};

struct TextPlane {
  TextCell cell[TX_ROWS][TX_COLS];
  int col, row;    // position set by tx_locate (and the console cursor)
  uint8_t attr;    // attribute of tx_puts
  bool display;    // text display switch
  bool cursor;     // text cursor shown
  bool fkey_line;  // the console's function-key guide line
};
extern TextPlane Tx;

void tx_power_on();  // blank cells, attribute 0xE1, display and cursor on, function-key line on

// The text plane as 25 UTF-8 lines with trailing blanks removed (the headless `text` output).
std::string tx_dump_text();
// 25 lines of 80 two-digit hex attributes separated by one blank (the headless `attrs` output).
std::string tx_dump_attrs();
