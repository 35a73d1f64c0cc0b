// SPDX-License-Identifier: MIT
// Reading and writing the 34-byte records of a gaiji set.
#include "fnt/glyph_set.h"

#include <cstdio>
#include <cstring>

#include "fnt/host_file.h"

std::string hex_code(unsigned v) {
  char s[12];
  std::snprintf(s, sizeof s, "%04X", v);
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int read_record_file(const std::string& path, GlyphSet* set, RecordFileReport* report,
                     std::string* err) {
  std::vector<uint8_t> data;
  if (read_host_file(path, &data, err) != 0) return -1;
  std::memset(set, 0, sizeof *set);
  *report = RecordFileReport{};
  report->bytes = data.size();
  report->records = int(data.size() / FNT_RECORD_BYTES);
  const uint8_t* rec = data.data();
  report->state_file = report->records == USER_CODES && data.size() % FNT_RECORD_BYTES == 0;
  for (int i = 0; i < report->records && report->state_file; i++)
    report->state_file = fnt_record_code(rec + i * FNT_RECORD_BYTES) == user_code_at(i);

  int first_record[USER_CODES];
  for (int& r : first_record) r = -1;
  for (int i = 0; i < report->records; i++) {
    const uint8_t* r = rec + i * FNT_RECORD_BYTES;
    uint16_t code = fnt_record_code(r);
    int index = user_code_index(code);
    std::string where = "record " + std::to_string(i + 1) + " (offset " +
                        std::to_string(i * FNT_RECORD_BYTES) + ")";
    if (index < 0) {
      report->problems.push_back(where + ": code " + hex_code(code) +
                                 " is not a user code (7621-767E, 7721-777E); left out");
      continue;
    }
    if (first_record[index] >= 0)
      report->problems.push_back(where + ": code " + hex_code(code) + " repeats record " +
                                 std::to_string(first_record[index] + 1) +
                                 "; the later one counts");
    else
      first_record[index] = i;
    if (fnt_pattern_blank(r + 2) && !report->state_file)
      report->problems.push_back(where + ": code " + hex_code(code) + " is blank");
    std::memcpy(set->pattern[index], r + 2, FNT_PATTERN_BYTES);
  }
  size_t tail = data.size() % FNT_RECORD_BYTES;
  if (tail)
    report->problems.push_back("incomplete record of " + std::to_string(tail) +
                               " bytes at offset " + std::to_string(data.size() - tail) +
                               "; left out");
  return 0;
}

std::vector<uint8_t> fnt_file_bytes(const GlyphSet& set) {
  std::vector<uint8_t> out;
  for (int i = 0; i < USER_CODES; i++) {
    if (glyph_blank(set, i)) continue;
    size_t at = out.size();
    out.resize(at + FNT_RECORD_BYTES);
    fnt_record_make(user_code_at(i), set.pattern[i], out.data() + at);
  }
  return out;
}
