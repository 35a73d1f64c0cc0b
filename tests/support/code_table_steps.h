// SPDX-License-Identifier: MIT
// A user's steps at the main screen and the code table, and readers of what the editor shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "tests/support/headless.h"

// Left click at (x, y).
inline std::string click_at(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
// A button of the menu bar: the main bar and every sub-menu use the same ten slots.
inline std::string bar(int slot) {
  return click_at(64 * slot + 32, 72);
}
// The centre of table place n (cell 0x20 + n of the row shown).
inline std::string place(int n) {
  return click_at(72 + 32 * (n % 16) + 16, 136 + 32 * (n / 16) + 16);
}
inline std::string pick(int code) {
  return place((code & 0xFF) - 0x20);
}
// Sets dot (column c, row r) of the edit grid.
inline std::string paint(int c, int r) {
  return click_at(360 + 16 * c, 120 + 16 * r);
}
// The right button pressed and released where the pointer is.
inline const char* right_click() {
  return "press right\nrelease right\n";
}

// Main-bar slots of the code-table sub-menus.
enum { BAR_REFERENCE = 4, BAR_RECALL = 5, BAR_REGISTER = 6, BAR_DELETE = 7, BAR_EDIT = 8 };

// 後頁 in 参照 from row 0x21 to the row of the code.
inline std::string page_to(int row) {
  std::string s;
  for (uint8_t r = 0x21; r != row; r = uint8_t(r == 0x27 ? 0x29 : r == 0x2D ? 0x30 : r + 1)) {
    s += bar(5);
  }
  return s;
}

// The `text` output cell by cell. A character counts one cell when it is ASCII or a
// half-width form, two otherwise; rows of half-width double-byte characters are read as
// whole lines instead.
struct TextScreen {
  std::vector<std::vector<std::string>> cells;  // [row][col]: a character, " ", or "" for the
                                                // second cell of a full-width character
  explicit TextScreen(const std::string& dump) : cells(25, std::vector<std::string>(80, " ")) {
    std::vector<std::string> lines = split_lines(dump);
    for (size_t r = 0; r < lines.size() && r < 25; r++) {
      const std::string& s = lines[r];
      size_t i = 0;
      int c = 0;
      while (i < s.size() && c < 80) {
        unsigned char b = s[i];
        size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::string ch = s.substr(i, len);
        uint32_t cp = b < 0x80 ? b : 0;
        if (len == 2) cp = ((b & 0x1F) << 6) | (s[i + 1] & 0x3F);
        if (len == 3) cp = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        bool narrow = cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) || cp == 0xA5 || cp == 0x203E;
        cells[r][c] = ch;
        if (!narrow && c + 1 < 80) cells[r][c + 1] = "";
        c += narrow ? 1 : 2;
        i += len;
      }
    }
  }
  // The cells col to col + n - 1 of a row as text.
  std::string at(int col, int row, int n) const {
    std::string s;
    for (int c = col; c < col + n && c < 80; c++) s += cells[row][c];
    return s;
  }
};

// How the text plane shows a code (a user code as its private-use character, the
// ideographic space as two blank cells).
inline std::string shown(int code) {
  if (code == 0x2121) return "  ";
  return jis_to_utf8(uint16_t(code));
}
// The full-width space as the text output shows it: two blank cells.
inline const char* blank4() {
  return "    ";
}

// The user code at index 0 to 187 of the `cg` output.
inline int code_of(int index) {
  return index < 94 ? 0x7621 + index : 0x7721 + index - 94;
}

// Every user code defined, each with a pattern of its own, as a `cg` output or state file.
inline std::string full_rows() {
  std::string s;
  for (int i = 0; i < 188; i++) {
    s += char(code_of(i) >> 8);
    s += char(code_of(i) & 0xFF);
    s += std::string(32, char(i + 1));
  }
  return s;
}

// The attributes of n cells from (col, row) in the `attrs` output, e.g. "a1 a1".
inline std::string attrs_at(const std::string& dump, int col, int row, int n) {
  std::vector<std::string> lines = split_lines(dump);
  if (row >= int(lines.size()) || int(lines[row].size()) < 3 * (col + n) - 1) return std::string();
  return lines[row].substr(3 * col, 3 * n - 1);
}

// The 32 pattern bytes of a user code in the `cg` output.
inline std::string cg_pattern(const std::string& dump, int code) {
  int index = ((code >> 8) - 0x76) * 94 + ((code & 0xFF) - 0x21);
  if (dump.size() < 6392 || index < 0 || index >= 188) return std::string();
  return dump.substr(34 * index + 2, 32);
}

// The dots of a grid on a screenshot: the colour at the centre of each cell, 1 for the light
// grey of a set dot, 0 otherwise. x0 is 352 for the edit grid and 32 for the reference grid.
inline std::vector<int> grid_on_screen(const std::vector<uint32_t>& png, int x0) {
  std::vector<int> dots(256, -1);
  if (png.size() != 640u * 400u) return dots;
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++)
      dots[16 * r + c] = png[(120 + 16 * r) * 640 + x0 + 8 + 16 * c] == 0xCCCCCC;
  return dots;
}

// 32 pattern bytes as dots, two bytes a row, the high bit leftmost.
inline std::vector<int> dots_of(const std::string& pattern) {
  std::vector<int> dots(256, 0);
  for (int r = 0; r < 16 && 2 * r + 1 < int(pattern.size()); r++)
    for (int c = 0; c < 16; c++)
      dots[16 * r + c] = (uint8_t(pattern[2 * r + c / 8]) >> (7 - c % 8)) & 1;
  return dots;
}

// Lines of the transcript that say "beep".
inline int beeps(const HeadlessRun& run) {
  int n = 0;
  for (const std::string& line : split_lines(run.out)) n += line == "beep";
  return n;
}
