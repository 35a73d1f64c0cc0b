// SPDX-License-Identifier: MIT
// The random session: a small generator of its own (the same script on every library), and
// events weighted towards the places where the editor does something.
#include "tests/support/random_session.h"

#include <vector>

namespace {

struct Rng {
  uint64_t s;
  uint64_t next() {  // splitmix64
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % uint64_t(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

std::string at(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y);
}

// Where a click does something: the menu bar (every main button, and so every sub-menu's
// labels), the grids, the code table, the FILE screen's list, drive, page and name fields.
std::string target(Rng& r) {
  switch (r.below(8)) {
    case 0:
    case 1:
    case 2:  // a menu-bar button, near its middle
      return at(64 * r.below(10) + r.between(8, 56), r.between(64, 80));
    case 3:  // the edit grid or the reference grid
      return at((r.below(2) ? 360 : 40) + r.between(0, 255), r.between(120, 375));
    case 4:  // a code-table cell, or a list cell of the FILE screen
      return at(r.between(40, 620), r.between(136, 360));
    case 5: {  // the FILE screen's fields: drive, page marks, the name line
      static const int spots[][2] = {{116, 136}, {550, 136}, {582, 136}, {320, 376}, {300, 376}};
      const int* s = spots[r.below(5)];
      return at(s[0] + r.between(-4, 4), s[1] + r.between(-3, 3));
    }
    default:  // anywhere, the edges included
      return at(r.between(-20, 660), r.between(-20, 420));
  }
}

// Characters typed as a user would, two-byte ones among them: 表 and ソ end in the code of a
// backslash, ｱ is a half-width one-byte character.
const char* const Texts[] = {"myset", "a",  "Z9", "図表", "表", "ソ", "漢字", "ｱｲ", "あ",
                             "x表y",  "..", "*",  "~",    "\\", "A:", "CON",  "ー", "、"};

const char* const Keys[] = {"Enter", "Esc",  "Backspace", "Space", "y",   "n",
                            "Y",     "N",    ".",         "\\",    ":",   "0x95",
                            "0x5C",  "0x81", "0xFF",      "0x00",  "0x7F"};

// A few steps a user takes on purpose, so that the session reaches the saves, loads and
// registrations that single random clicks seldom string together.
std::vector<std::string> errand(Rng& r) {
  static const char* const names[] = {"myset", "図表", "a表", "set2", "表\\sub", "b:x", "zz"};
  std::vector<std::string> v;
  switch (r.below(3)) {
    case 0:  // FILE, a name, 書込 or 読込, 戻る
      v = {"click 608 72",
           "click 320 376",
           std::string("type ") + names[r.below(int(sizeof names / sizeof *names))],
           "key Enter",
           r.below(2) ? "click 416 72" : "click 480 72",
           "click 544 72"};
      break;
    case 1:  // FILE, a pick in the list, 読込 or 書込, 戻る
      v = {"click 608 72", "click " + at(40 + 96 * r.below(6) + 40, 176 + 32 * r.below(6) + 8),
           r.below(3) ? "click 480 72" : "click 416 72", "click 544 72"};
      break;
    default:  // a few dots, 登録, a code, and the register button
      for (int k = r.between(1, 4); k > 0; k--)
        v.push_back("click " + at(360 + 16 * r.below(16) + 4, 120 + 16 * r.below(16) + 4));
      v.push_back("click 416 72");
      v.push_back("click " + at(88 + 32 * r.below(16) + 8, 152 + 32 * r.below(6) + 8));
      v.push_back("click 296 72");
  }
  return v;
}

}  // namespace

std::string random_session(uint64_t seed, int count, int mark_every) {
  Rng r{seed};
  std::vector<std::string> lines;
  while (int(lines.size()) < count) {
    int kind = r.below(100);
    if (kind < 5) {
      for (std::string& l : errand(r)) lines.push_back(l);
    } else if (kind < 32) {
      lines.push_back("click " + target(r));
    } else if (kind < 40) {
      lines.push_back("move " + target(r));
    } else if (kind < 50) {  // painting or a held button: press here, let go there
      lines.push_back(r.below(2) ? "press left" : "press right");
    } else if (kind < 58) {
      lines.push_back(r.below(2) ? "release left" : "release right");
    } else if (kind < 64) {
      lines.push_back("rclick " + target(r));
    } else if (kind < 82) {
      if (r.below(2))
        lines.push_back(std::string("key ") + char(r.between(33, 126)));
      else
        lines.push_back(std::string("key ") + Keys[r.below(int(sizeof Keys / sizeof *Keys))]);
    } else {
      lines.push_back(std::string("type ") + Texts[r.below(int(sizeof Texts / sizeof *Texts))]);
    }
  }
  lines.resize(size_t(count));
  std::string s = "# random session, seed " + std::to_string(seed) + "\n";
  for (int i = 1; i <= count; i++) {
    s += lines[size_t(i - 1)] + "\n";
    if (mark_every > 0 && i % mark_every == 0) s += "state mark-" + std::to_string(i) + ".txt\n";
  }
  return s;
}
