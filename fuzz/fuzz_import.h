// SPDX-License-Identifier: MIT
// What every importer's fuzz target checks: a set read without error writes records that read
// back to the same set.
#pragma once
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fnt/formats.h"

inline int fuzz_importer(int (*reader)(const std::vector<uint8_t>&, GlyphSet*, Warnings*,
                                       std::string*),
                         const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  GlyphSet set;
  Warnings warnings;
  std::string err;
  if (reader(bytes, &set, &warnings, &err) != 0) {
    if (err.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::vector<uint8_t> fnt = fnt_file_bytes(set);
  if (fnt.size() % FNT_RECORD_BYTES) std::abort();
  GlyphSet back{};
  for (size_t at = 0; at < fnt.size(); at += FNT_RECORD_BYTES) {
    int i = user_code_index(fnt_record_code(&fnt[at]));
    if (i < 0 || fnt_pattern_blank(&fnt[at + 2])) std::abort();
    std::memcpy(back.pattern[i], &fnt[at + 2], FNT_PATTERN_BYTES);
  }
  if (std::memcmp(&back, &set, sizeof set) != 0) std::abort();
  return 0;
}
