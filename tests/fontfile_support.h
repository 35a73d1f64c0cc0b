// SPDX-License-Identifier: MIT
// Helpers of the font-file tests: user-character sets, ".FNT" records and FILE-screen clicks.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/headless.h"

// A recognisable 32-byte pattern for a code, never blank.
inline std::string test_pattern(uint16_t code, int variant = 0) {
  std::string p(32, '\0');
  for (int i = 0; i < 32; i++) p[i] = char((code * 7 + i * 13 + variant * 29) | 1);
  return p;
}

inline std::string font_record(uint16_t code, const std::string& pattern) {
  return std::string{char(code >> 8), char(code & 0xFF)} + pattern;
}

// Index 0-187 of a user code in the `cg` layout.
inline int user_index(uint16_t code) {
  return 94 * ((code >> 8) - 0x76) + (code & 0xFF) - 0x21;
}

inline uint16_t user_code(int index) {
  return uint16_t((0x76 + index / 94) << 8 | (0x21 + index % 94));
}

// A character-generator state (the `cg` layout) with the given codes defined, the rest blank.
inline std::string cg_state(const std::map<uint16_t, std::string>& defined) {
  std::string s;
  for (int i = 0; i < 188; i++) {
    uint16_t code = user_code(i);
    auto it = defined.find(code);
    s += font_record(code, it == defined.end() ? std::string(32, '\0') : it->second);
  }
  return s;
}

// The 32 pattern bytes of a code in a `cg` output.
inline std::string cg_pattern(const std::string& cg, uint16_t code) {
  if (cg.size() != 188 * 34) return std::string();
  return cg.substr(34 * user_index(code) + 2, 32);
}

// The codes that hold a dot in a `cg` output.
inline std::vector<uint16_t> cg_defined(const std::string& cg) {
  std::vector<uint16_t> codes;
  for (int i = 0; i < 188 && cg.size() == 188 * 34; i++)
    if (cg.substr(34 * i + 2, 32) != std::string(32, '\0')) codes.push_back(user_code(i));
  return codes;
}

// The defined codes of a `cg` output with their patterns in hex, one a line: short to compare
// and readable when a comparison fails.
inline std::string cg_summary(const std::string& cg) {
  if (cg.size() != 188 * 34) return "not a cg output of " + std::to_string(cg.size()) + " bytes";
  std::string s;
  static const char hex[] = "0123456789abcdef";
  for (uint16_t code : cg_defined(cg)) {
    s += std::string{hex[code >> 12], hex[(code >> 8) & 15], hex[(code >> 4) & 15], hex[code & 15]};
    s += ':';
    for (char c : cg_pattern(cg, code)) s += std::string{hex[uint8_t(c) >> 4], hex[c & 15]};
    s += '\n';
  }
  return s;
}

// The line of a `state` output that starts with key, such as "palette:".
inline std::string state_line(const std::string& state, const std::string& key) {
  for (const std::string& l : split_lines(state))
    if (l.compare(0, key.size(), key) == 0) return l;
  return std::string();
}

// Script lines. The main bar's FILE button and the FILE screen's buttons.
inline const char* const OPEN_FILE = "click 608 72\n";
inline const char* const SAVE = "click 416 72\n";
inline const char* const LOAD = "click 480 72\n";
inline const char* const BACK = "click 544 72\n";
inline const char* const QUIT = "click 608 72\n";
inline const char* const EDIT_NAME = "click 320 376\n";
inline const char* const PAGE_UP = "click 550 136\n";
inline const char* const PAGE_DOWN = "click 582 136\n";
inline const char* const DRIVE = "click 116 136\n";

// A click in the middle of list cell k (0-35) of the page shown.
inline std::string click_cell(int k) {
  return "click " + std::to_string(40 + 96 * (k % 6) + 40) + " " +
         std::to_string(176 + 32 * (k / 6) + 8) + "\n";
}

// The entry in list cell k of a `text` output, trailing blanks removed ("" for a blank cell).
inline std::string cell_text(const std::vector<std::string>& lines, int k) {
  size_t row = 11 + 2 * (k / 6), col = 5 + 12 * (k % 6);
  if (row >= lines.size() || lines[row].size() <= col) return std::string();
  std::string s = lines[row].substr(col, 10);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The number of bells in a transcript.
inline int beeps(const HeadlessRun& r) {
  int n = 0;
  for (size_t at = r.out.find("beep"); at != std::string::npos; at = r.out.find("beep", at + 1))
    n++;
  return n;
}

// The machine options for drive A over dir, started at cwd, followed by more.
inline std::vector<std::string> drive_a(const std::string& dir, const std::string& cwd,
                                        std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--drive", "A=" + dir, "--cwd", cwd};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}
