// SPDX-License-Identifier: MIT
// The problems of one run: the first hundred word for word, every one counted by its kind.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ProblemLog {
  enum { KEPT = 100 };
  std::vector<std::string> first;  // the first KEPT lines, as they were added
  struct Kind {
    std::string name;   // "repeated code|repeated codes": singular, '|', plural
    size_t count = 0;   // all of them
    size_t unkept = 0;  // those past the kept lines
  };
  std::vector<Kind> kinds;  // in the order first met
  size_t total = 0;

  // Whether a line added now would be kept; a caller that builds a costly line asks first.
  bool keeps() const { return total < KEPT; }
  // Counts one problem of kind (its plural, or "singular|plural"), keeping line while fewer
  // than KEPT are kept.
  void add(std::string_view kind, std::string line);
  // Counts one problem of kind whose line was not built because keeps() was false.
  void count(std::string_view kind);
  void push_back(std::string line) { add("others", std::move(line)); }
  bool empty() const { return total == 0; }
  // "12,345 more problems: 12,000 codes outside the user rows, 345 repeated codes", the kinds
  // of those not kept; "" when every problem was kept. noun: "problems", "warnings".
  std::string more(const char* noun) const;
};

// 1234567 as "1,234,567".
std::string grouped(size_t n);
// "1 glyph", "2 glyphs": n and the singular or plural.
std::string count_of(size_t n, const char* one, const char* many);
