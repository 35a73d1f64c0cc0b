// SPDX-License-Identifier: MIT
// What the native build writes for the page: the ROM and the CP932 table must give the page
// exactly what the native machine has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cg.h"
#include "platform/cg_tables.h"
#include "platform/cp932_table.h"
#include "platform/sjis.h"
#include "tests/support/headless.h"

namespace {

// The tool's files, written once for the whole file.
const std::string& data_dir() {
  // The lambda runs on the first call only, so whichever test asks first pays for the tool run and
  // later calls reuse its directory. A failed run is recorded against that first test, yet the
  // path is still returned.
  static std::string dir = [] {
    std::string d = make_temp_dir();
    std::string cmd = std::string(MIKERON_WEB_DATA) + " " + d;
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    return d;
  }();
  return dir;
}

// Every pattern the machine can read, as cg_read_pattern and cg_ank give them.
std::string every_pattern() {
  std::string all;
  uint8_t buffer[34];
  for (int row = 0x21; row <= 0x7E; row++)
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      cg_read_pattern(uint16_t(row << 8 | cell), buffer);
      // The first two bytes are a header. A second byte of 0x01 marks a half-width pattern with 16
      // bytes after it (18 in all), and other patterns have 32 (34 in all). Appending the header
      // too makes a change of width show up in the comparison.
      all.append(reinterpret_cast<char*>(buffer), buffer[1] == 0x01 ? 18 : 34);
    }
  for (int code = 0; code < 256; code++)
    all.append(reinterpret_cast<const char*>(cg_ank(uint8_t(code))), 16);
  return all;
}

TEST(WebData, RomFileGivesEveryPatternTheFontsGive) {
  std::string err;
  ASSERT_EQ(0, cg_rom_from_fonts(&err)) << err;
  cg_power_on();
  std::string from_fonts = every_pattern();
  // Emptying the ROM first keeps patterns left from the fonts from standing in for ones the dump
  // failed to supply.
  cg_rom_clear();
  ASSERT_EQ(0, cg_rom_from_dump((data_dir() + "/font.rom").c_str(), &err)) << err;
  std::string from_file = every_pattern();
  // Equal sizes must be settled before the loop, which indexes both strings by the length of the
  // first.
  ASSERT_EQ(from_fonts.size(), from_file.size());
  for (size_t i = 0; i < from_fonts.size(); i++)
    ASSERT_EQ(from_fonts[i], from_file[i]) << "first difference at byte " << i;
  // Not a blank ROM read twice: a kanji, a half-width kana with its mark, an NEC row.
  for (uint16_t code : {0x3021, 0x2A66, 0x2D21}) {
    uint8_t p[34];
    cg_read_pattern(code, p);
    EXPECT_NE(std::string(32, '\0'),
              std::string(reinterpret_cast<char*>(p + 2), p[1] == 1 ? 16 : 32))
        << std::hex << code;
  }
}

std::vector<uint8_t> table_bytes() {
  std::string bytes = read_file(data_dir() + "/cp932.tbl");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(WebData, Cp932TableConvertsEveryCharacterAsTheHostDoes) {
  std::vector<uint8_t> bytes = table_bytes();
  std::string err;
  ASSERT_EQ(0, cp932_table_load(bytes.data(), bytes.size(), &err)) << err;
  int mapped = 0;
  for (uint32_t cp = 1; cp <= 0xFFFF; cp++) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string host, table;
    int h = utf8_to_sjis(utf8_of(cp), &host), t = cp932_table_from_utf8(utf8_of(cp), &table);
    ASSERT_EQ(h, t) << "U+" << std::hex << cp;
    // Both sides refused this character, so there is no output to compare.
    if (h != 0) continue;
    ASSERT_EQ(host, table) << "U+" << std::hex << cp;
    mapped++;
  }
  // Two converters that refused everything would agree at each step above; this floor rules that
  // out.
  EXPECT_GT(mapped, 7000);
  for (int row = 0x21; row <= 0x7E; row++)
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      // Row 0x30, cell 0x21 makes 0x3021, for example, which becomes Shift-JIS 0x889F.
      uint16_t sjis = jis_to_sjis_code(uint16_t(row << 8 | cell));
      std::string host, table;
      int h = cp932_to_utf8(sjis, &host), t = cp932_table_to_utf8(sjis, &table);
      // The host may succeed with empty output for a code that has no character. That counts as a
      // refusal here, because the table reports it as a failure.
      ASSERT_EQ(h == 0 && !host.empty(), t == 0) << std::hex << sjis;
      if (t == 0) {
        ASSERT_EQ(host, table) << std::hex << sjis;
      }
    }
}

TEST(WebData, Cp932TableTakesTextWholeAndRefusesWhatHasNoShiftJis) {
  std::vector<uint8_t> bytes = table_bytes();
  std::string err;
  ASSERT_EQ(0, cp932_table_load(bytes.data(), bytes.size(), &err)) << err;
  struct Case {
    const char* utf8;
    int status;
    const char* sjis;
  } cases[] = {
      {"MYSET", 0, "MYSET"},
      {"\xE6\xBC\xA2\xE5\xAD\x97", 0, "\x8A\xBF\x8E\x9A"},  // 漢字
      {"\xEF\xBD\xB1", 0, "\xB1"},                          // half-width ｱ
      {"A\xF0\x9F\x98\x80", -1, ""},                        // an emoji: none
      {"\xC3\x28", -1, ""},                                 // a broken sequence
      {"\xE0\x80\xAF", -1, ""},                             // an overlong '/'
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(c.status, cp932_table_from_utf8(c.utf8, &out)) << c.utf8;
    if (c.status == 0) {
      EXPECT_EQ(c.sjis, out) << c.utf8;
    }
  }
}

TEST(WebData, DamagedTablesAreRefused) {
  std::vector<uint8_t> good = table_bytes();
  std::vector<uint8_t> short_one(good.begin(), good.end() - 1), bad_magic = good, unsorted = good;
  bad_magic[0] = 'X';
  // The offset passes 8 leading bytes, two bytes for each JIS code and two more, to reach the
  // 4-byte entries.
  size_t pairs = 8 + 2 * CP932_JIS_CODES + 2;
  // Exchanging the first two entries leaves the length and the leading bytes intact, so only a
  // check of the order can refuse this copy.
  std::swap_ranges(unsorted.begin() + long(pairs), unsorted.begin() + long(pairs) + 4,
                   unsorted.begin() + long(pairs) + 4);
  for (auto* bytes : {&short_one, &bad_magic, &unsorted}) {
    std::string err;
    EXPECT_EQ(-1, cp932_table_load(bytes->data(), bytes->size(), &err));
    EXPECT_FALSE(err.empty());
  }
}

TEST(WebData, ToolWantsItsDirectory) {
  std::string cmd = std::string(MIKERON_WEB_DATA) + " >/dev/null 2>&1";
  // std::system returns a wait status, from which WEXITSTATUS takes the tool's own exit code: 2
  // with no argument, 1 below for a directory that does not exist.
  EXPECT_EQ(2, WEXITSTATUS(std::system(cmd.c_str())));
  cmd = std::string(MIKERON_WEB_DATA) + " /nonexistent/dir >/dev/null 2>&1";
  EXPECT_EQ(1, WEXITSTATUS(std::system(cmd.c_str())));
}

}  // namespace
