// SPDX-License-Identifier: MIT
// Script pieces and screen readers for driving the editor's main screen as a user would.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/screen.h"
#include "tests/support/headless.h"

// A 16 x 16 dot pattern as 16 strings of '#' (set) and '.' (clear).
using Pattern = std::vector<std::string>;

inline Pattern empty_pattern() {
  return Pattern(16, std::string(16, '.'));
}

inline Pattern full_pattern() {
  return Pattern(16, std::string(16, '#'));
}

inline Pattern dots(std::initializer_list<std::pair<int, int>> cells) {  // (column, row)
  Pattern p = empty_pattern();
  for (auto [c, r] : cells) p[r][c] = '#';
  return p;
}

// An uneven shape: no flip, shift or transpose leaves it as it was.
inline Pattern sample_pattern() {
  return {
      "................", "..####..........", "..#.............", "..###...........",
      "..#.........#...", "..#.........##..", "............#.#.", "............#...",
      "................", "#...............", "#.......######..", "................",
      "................", ".........#......", "...............#", "...............#",
  };
}

inline std::string at(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y);
}

// A left click on menu-bar position p, in the middle of its button.
inline std::string click_button(int p) {
  return "click " + at(64 * p + 32, 72) + "\n";
}

inline std::string click_edit_cell(int c, int r) {
  return "click " + at(360 + 16 * c, 120 + 16 * r) + "\n";
}

// Paints every set dot of the pattern into the (empty) edit grid.
inline std::string paint(const Pattern& p) {
  std::string s;
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++)
      if (p[r][c] == '#') s += click_edit_cell(c, r);
  return s;
}

// The pattern a grid shows on the screen. A cell whose square and preview pixel disagree,
// or that has neither dot colour, reads '?'.
inline Pattern screen_grid(const std::vector<uint32_t>& px, int square_x, int preview_x) {
  uint32_t set = screen_rgb(EditorPalette[4]), clear = screen_rgb(EditorPalette[0]);
  Pattern p = empty_pattern();
  if (px.size() != 640 * 400) return Pattern(16, std::string(16, '?'));
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) {
      uint32_t sq = px[(120 + 16 * r) * 640 + square_x + 16 * c];
      uint32_t pv = px[(344 + r) * 640 + preview_x + c];
      p[r][c] = sq != pv ? '?' : sq == set ? '#' : sq == clear ? '.' : '?';
    }
  return p;
}

inline Pattern edit_grid_of(const HeadlessRun& run, const std::string& png) {
  return screen_grid(read_png(run.path(png)), 360, 328);
}

inline Pattern ref_grid_of(const HeadlessRun& run, const std::string& png) {
  return screen_grid(read_png(run.path(png)), 40, 296);
}

inline uint32_t pixel(const std::vector<uint32_t>& px, int x, int y) {
  return px[y * 640 + x];
}

inline uint32_t palette_rgb(int index) {
  return screen_rgb(EditorPalette[index]);
}

// A --cg-state file in which the user codes hold the given patterns (others blank), in the
// layout of the headless `cg` output: 188 records of code and 32 pattern bytes.
inline std::string cg_state_with(const std::vector<std::pair<uint16_t, Pattern>>& codes) {
  std::string s;
  for (int row = 0x76; row <= 0x77; row++)
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      uint16_t code = uint16_t(row << 8 | cell);
      std::string rec(34, '\0');
      rec[0] = char(row);
      rec[1] = char(cell);
      for (auto& [c, p] : codes)
        if (c == code)
          for (int r = 0; r < 16; r++)
            for (int k = 0; k < 16; k++)
              if (p[r][k] == '#') rec[2 + 2 * r + k / 8] |= char(0x80 >> (k % 8));
      s += rec;
    }
  return s;
}

// 参照 of user code 0x7621: the code table opens on row 0x21; 前頁 twice pages back to 0x76,
// the first cell of the table is picked and 実行 fetches it into the reference grid.
inline std::string reference_7621() {
  return click_button(4) + click_button(3) + click_button(3) + "click " + at(120, 152) + "\n" +
         click_button(6);
}

// Runs a session on the headless machine with the user code 0x7621 holding ref, so that
// reference_7621() puts ref into the reference grid.
inline HeadlessRun run_with_ref(const Pattern& ref, const std::string& script) {
  std::string dir = make_temp_dir();
  write_file(dir + "/ref.cg", cg_state_with({{0x7621, ref}}));
  return run_headless(script, {"--cg-state", dir + "/ref.cg"}, dir);
}

inline std::string show(const Pattern& p) {
  std::string s = "\n";
  for (auto& row : p) s += row + "\n";
  return s;
}

// Paints a dot and registers it under 0x7621 (登録, the first cell, 実行, 戻る).
inline const std::string kRegisterDot =
    "click 360 120\n" + click_button(6) + "click 120 152\n" + click_button(4) + click_button(6);
// A click on cell n of the code table (the codes of its row from 0x20 + n).
inline std::string click_code_cell(int n) {
  return "click " + at(72 + 32 * (n % 16) + 16, 136 + 32 * (n / 16) + 16) + "\n";
}
// 登録 of one dot at edit cell (n, n) under the code in cell n of row 0x76, the grid cleared first.
inline std::string register_dot(int n) {
  return click_button(3) + click_button(4) + click_edit_cell(n, n) + click_button(6) +
         click_code_cell(n) + click_button(4) + click_button(6);
}
// The 32 pattern bytes register_dot(n) registers.
inline std::string register_dot_pattern(int n) {
  std::string p(32, '\0');
  p[2 * n + n / 8] = char(0x80 >> (n % 8));
  return p;
}
// Text row 24 of the `text` output while 終了 asks about unsaved changes.
inline const std::string kUnsavedPrompt =
    "                    セーブしてませんがよろしいですか？ (y/n)";

// Text row 4 as the `text` output shows it when the bar holds these ten labels (four cells
// each, at column 8p + 2); blank positions are "".
inline std::string bar_text(const std::vector<std::string>& labels) {
  std::string s = "  ";
  for (size_t p = 0; p < labels.size(); p++) {
    s += labels[p].empty() ? std::string("    ") : labels[p];
    s += "    ";
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline const std::string kMainBar =
    bar_text({"反転", "合成", "移動", "消去", "参照", "呼出", "登録", "抹消", "編集", "FILE"});
inline const std::string kFlipBar = bar_text({"戻る", "白黒", "上下", "左右", "縦横"});
inline const std::string kComposeBar = bar_text({" OR ", "戻る", "全体", "部分"});
inline const std::string kShiftBar =
    bar_text({" 上 ", " 左 ", "戻る", " 右 ", " 下 ", "1DOT", "2DOT", "4DOT", "6DOT", "8DOT"});
inline const std::string kEraseBar = bar_text({"", "", "参照", "戻る", "編集"});

// Row 4 of an output file: the labels of a `text` output, their attributes in `attrs`.
inline std::string labels_row(const HeadlessRun& run, const std::string& file) {
  auto lines = split_lines(run.file(file));
  return lines.size() > 4 ? lines[4] : std::string();
}

// Row 4 of the `attrs` output when every label is green: the four cells at column 8p + 2 in
// 0x81, the cells between them as the main screen left them (0xE1).
inline std::string green_bar_attrs() {
  std::string s;
  for (int col = 0; col < 80; col++) {
    if (col) s += ' ';
    s += col % 8 >= 2 && col % 8 <= 5 ? "81" : "e1";
  }
  return s;
}
