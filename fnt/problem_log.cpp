// SPDX-License-Identifier: MIT
// Keeping the first problems of a run and counting the rest.
#include "fnt/problem_log.h"

// Problems are tallied by exact kind name, found by linear search and added when new, while total
// decides whether a line is still kept. more() then reports from the unkept tallies. The returned
// pointer holds only until kinds grows again.
static ProblemLog::Kind* kind_named(std::vector<ProblemLog::Kind>* kinds, std::string_view name) {
  for (auto& k : *kinds)
    if (k.name == name) return &k;
  kinds->push_back({std::string(name), 0, 0});
  return &kinds->back();
}

void ProblemLog::count(std::string_view kind) {
  ProblemLog::Kind* k = kind_named(&kinds, kind);
  k->count++;
  k->unkept += !keeps();
  total++;
}

void ProblemLog::add(std::string_view kind, std::string line) {
  if (keeps()) first.push_back(std::move(line));
  ProblemLog::Kind* k = kind_named(&kinds, kind);
  k->count++;
  // Relies on the push coming before and total++ after: the 100th line gives 100 <= 99, kept; the
  // 101st gives 100 <= 100, unkept.
  k->unkept += first.size() <= total;
  total++;
}

std::string ProblemLog::more(const char* noun) const {
  if (total <= first.size()) return "";
  std::string out = grouped(total - first.size()) + " more " + noun + ":";
  const char* sep = " ";
  for (const auto& k : kinds) {
    if (!k.unkept) continue;
    size_t bar = k.name.find('|');
    std::string name = bar == std::string::npos ? k.name
                       : k.unkept == 1          ? k.name.substr(0, bar)
                                                : k.name.substr(bar + 1);
    out += sep + grouped(k.unkept) + " " + name;
    sep = ", ";
  }
  return out;
}

std::string grouped(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); i++) {
    // A comma goes where a multiple of three digits remains: 12345 gets it at i = 2.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string count_of(size_t n, const char* one, const char* many) {
  return grouped(n) + " " + (n == 1 ? one : many);
}
