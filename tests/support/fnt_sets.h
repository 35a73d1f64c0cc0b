// SPDX-License-Identifier: MIT
// Gaiji sets for the tests of mikeron-fnt's outputs, and running it and the programs that read
// what it writes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gaiji/user_codes.h"
#include "tests/support/headless.h"

namespace fnt_sets {

using Pattern = std::vector<uint8_t>;  // 32 bytes, two a row, left dot in bit 7
using Set = std::vector<std::pair<uint16_t, Pattern>>;

inline Pattern rows_of(const std::vector<uint16_t>& rows) {
  Pattern p;
  for (uint16_t r : rows) p.push_back(uint8_t(r >> 8)), p.push_back(uint8_t(r));
  p.resize(32);
  return p;
}

inline bool dot(const Pattern& p, int x, int y) {
  return p[2 * y + x / 8] >> (7 - x % 8) & 1;
}

// The ".FNT" records of the codes, in the order given.
inline std::string records(const Set& codes) {
  std::string s;
  for (const auto& [code, pattern] : codes) {
    s += char(code >> 8);
    s += char(code & 0xFF);
    s.append(pattern.begin(), pattern.end());
  }
  return s;
}

// Every one of the 188 codes with a random pattern of its own: many dots touching diagonally.
inline Set all_codes(uint32_t seed = 12345) {
  Set set;
  for (int i = 0; i < USER_CODES; i++) {
    Pattern p(32);
    for (uint8_t& b : p) {
      seed = seed * 1103515245 + 12345;
      b = uint8_t(seed >> 16);
    }
    set.push_back({user_code_at(i), p});
  }
  return set;
}

inline HeadlessRun run_process(const std::vector<std::string>& argv, const std::string& dir = "") {
  return run_program(argv[0], {argv.begin() + 1, argv.end()}, dir, {});
}

inline HeadlessRun fnt(const std::vector<std::string>& args, const std::string& dir) {
  return run_program(MIKERON_FNT_BIN, args, dir, {});
}

inline bool have_program(const std::string& name) {
  return run_process({"sh", "-c", "command -v " + name + " >/dev/null"}).status == 0;
}

// Each command line refused as a wrong one: exit status 2, a single line "mikeron-fnt: ..." on
// standard error and nothing on standard output.
inline void expect_refused(const std::vector<std::vector<std::string>>& mistakes,
                           const std::string& dir) {
  for (const auto& args : mistakes) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    HeadlessRun r = fnt(args, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("mikeron-fnt: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// The names in a directory, without the run's captured outputs.
inline std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n != ".stdout" && n != ".stderr") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A Python that has Debian's fontforge module (a Python of one's own on PATH may not); empty
// when there is none.
inline std::string fontforge_python() {
  for (const char* python : {"/usr/bin/python3", "python3"})
    if (run_process({python, "-c", "import fontforge"}).status == 0) return python;
  return "";
}

}  // namespace fnt_sets
