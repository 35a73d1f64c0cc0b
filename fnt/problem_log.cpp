// SPDX-License-Identifier: MIT
// Keeping the first problems of a run and counting the rest.
#include "fnt/problem_log.h"

static ProblemLog::Kind* kind_named(std::vector<ProblemLog::Kind>* kinds, const std::string& name) {
  for (auto& k : *kinds)
    if (k.name == name) return &k;
  kinds->push_back({name, 0, 0});
  return &kinds->back();
}

void ProblemLog::count(const std::string& kind) {
  ProblemLog::Kind* k = kind_named(&kinds, kind);
  k->count++;
  k->unkept += !keeps();
  total++;
}

void ProblemLog::add(const std::string& kind, std::string line) {
  if (keeps()) first.push_back(std::move(line));
  ProblemLog::Kind* k = kind_named(&kinds, kind);
  k->count++;
  k->unkept += first.size() <= total;
  total++;
}

size_t ProblemLog::of(const std::string& kind) const {
  for (const auto& k : kinds)
    if (k.name == kind) return k.count;
  return 0;
}

std::string ProblemLog::more(const char* noun) const {
  if (total <= first.size()) return "";
  std::string out = grouped(total - first.size()) + " more " + noun + ":";
  const char* sep = " ";
  for (const auto& k : kinds) {
    if (!k.unkept) continue;
    out += sep + grouped(k.unkept) + " " + k.name;
    sep = ", ";
  }
  return out;
}

std::string grouped(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); i++) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string count_of(size_t n, const char* one, const char* many) {
  return grouped(n) + " " + (n == 1 ? one : many);
}
