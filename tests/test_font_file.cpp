// SPDX-License-Identifier: MIT
// The ".FNT" file as a user meets it: saved by 書込, loaded at start-up and by 読込.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/fontfile_support.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A run with drive A over dir, the user rows taken from defined, at A:\FONTS.
HeadlessRun run_in_fonts(const std::string& dir, const std::string& script,
                         const std::map<uint16_t, std::string>& defined,
                         std::vector<std::string> more = {}) {
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/start.cg", cg_state(defined));
  std::vector<std::string> args = drive_a(dir, "A:\\FONTS", {"--cg-state", dir + "/start.cg"});
  args.insert(args.end(), more.begin(), more.end());
  return run_headless(script, args, dir);
}

struct SaveCase {
  const char* name;
  std::map<uint16_t, std::string> defined;
  std::vector<uint16_t> written;  // the codes of the file, in its order
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveWrites : public testing::TestWithParam<SaveCase> {};

// 書込 writes one record per non-blank user code, ascending, and nothing else.
TEST_P(SaveWrites, ExactlyTheNonBlankCodesInAscendingOrder) {
  const SaveCase& c = GetParam();
  std::string dir = make_temp_dir();
  HeadlessRun r = run_in_fonts(dir, std::string(OPEN_FILE) + SAVE, c.defined, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(exists(dir + "/FONTS/MYSET.FNT"));
  std::string expected;
  for (uint16_t code : c.written) expected += font_record(code, c.defined.at(code));
  EXPECT_EQ(read_file(dir + "/FONTS/MYSET.FNT"), expected);
  EXPECT_EQ(beeps(r), 0);
  EXPECT_FALSE(exists(dir + "/FONTS/MYSET.$$$"));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SaveWrites,
    testing::Values(SaveCase{"Nothing", {}, {}},
                    SaveCase{"OnlyLast", {{0x777E, test_pattern(0x777E)}}, {0x777E}},
                    SaveCase{"RowEnds",
                             {{0x777E, test_pattern(0x777E)},
                              {0x7621, test_pattern(0x7621)},
                              {0x7721, test_pattern(0x7721)},
                              {0x767E, test_pattern(0x767E)}},
                             {0x7621, 0x767E, 0x7721, 0x777E}},
                    SaveCase{"OneDot", {{0x7650, std::string(31, '\0') + "\x01"}}, {0x7650}}),
    [](const testing::TestParamInfo<SaveCase>& i) { return i.param.name; });

TEST(FontFile, OnlyLastCodeIsItsCodeAndPatternBytes) {
  std::string dir = make_temp_dir();
  std::string p = test_pattern(0x777E);
  HeadlessRun r = run_in_fonts(dir, std::string(OPEN_FILE) + SAVE, {{0x777E, p}}, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string file = read_file(dir + "/FONTS/MYSET.FNT");
  ASSERT_EQ(file.size(), 34u);
  EXPECT_EQ(uint8_t(file[0]), 0x77);
  EXPECT_EQ(uint8_t(file[1]), 0x7E);
  EXPECT_EQ(file.substr(2), p);
}

// What was saved comes back into a blank character generator at the next start.
TEST(FontFile, RowEndsRoundTripThroughACommandLineLoad) {
  std::string dir = make_temp_dir();
  std::map<uint16_t, std::string> set;
  for (uint16_t code : {0x7621, 0x767E, 0x7721, 0x777E}) set[code] = test_pattern(code);
  ASSERT_EQ(run_in_fonts(dir, std::string(OPEN_FILE) + SAVE, set, {"MYSET"}).status, 0);

  HeadlessRun r = run_in_fonts(dir, "cg after.cg\n", {}, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string cg = r.file("after.cg");
  EXPECT_EQ(cg_defined(cg), (std::vector<uint16_t>{0x7621, 0x767E, 0x7721, 0x777E}));
  for (auto& [code, pattern] : set) EXPECT_EQ(cg_pattern(cg, code), pattern) << std::hex << code;
}

// Saving over an older file replaces it whole: a code blank now is gone from the file.
TEST(FontFile, SavingOverAnOlderFileDropsCodesThatAreBlankNow) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/FONTS/MYSET.FNT",
             font_record(0x7621, test_pattern(0x7621)) + font_record(0x7622, test_pattern(0x7622)));
  // Started without a name; the file is picked in the list (after "..") and was never loaded.
  std::string script = std::string(OPEN_FILE) + click_cell(1) + SAVE;
  HeadlessRun r = run_in_fonts(dir, script, {{0x7622, test_pattern(0x7622, 1)}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir + "/FONTS/MYSET.FNT"), font_record(0x7622, test_pattern(0x7622, 1)));
}

struct LoadCase {
  const char* name;
  std::string file;
  std::map<uint16_t, std::string> before;  // the user rows at start
  std::map<uint16_t, std::string> after;   // the user rows once the file is loaded
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class Load : public testing::TestWithParam<LoadCase> {};

// The file named on the command line is in the character generator when the program runs.
TEST_P(Load, DefinesEveryCompleteRecordInFileOrder) {
  const LoadCase& c = GetParam();
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/FONTS/MYSET.FNT", c.file);
  HeadlessRun r = run_in_fonts(dir, "cg after.cg\n", c.before, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cg_summary(r.file("after.cg")), cg_summary(cg_state(c.after)));
  EXPECT_EQ(beeps(r), 0);
}

const std::string A = test_pattern(0x7630), B = test_pattern(0x7630, 1), Z(32, '\0');

INSTANTIATE_TEST_SUITE_P(
    Files, Load,
    testing::Values(
        LoadCase{"Empty", "", {{0x7621, A}}, {{0x7621, A}}},
        LoadCase{"OneRecordAndOneByte", font_record(0x7630, A) + "\x77", {}, {{0x7630, A}}},
        LoadCase{"OneRecordAndAnIncompleteOne",
                 font_record(0x7630, A) + font_record(0x7631, B).substr(0, 33),
                 {},
                 {{0x7630, A}}},
        LoadCase{"RepeatedCodeTakesTheLaterRecord",
                 font_record(0x7630, A) + font_record(0x7630, B),
                 {},
                 {{0x7630, B}}},
        LoadCase{"AnyOrder",
                 font_record(0x777E, B) + font_record(0x7621, A),
                 {},
                 {{0x7621, A}, {0x777E, B}}},
        LoadCase{"MergesIntoTheCurrentSet",
                 font_record(0x7630, A),
                 {{0x7721, B}},
                 {{0x7630, A}, {0x7721, B}}},
        LoadCase{"BlankRecordBlanksTheCode", font_record(0x7721, Z), {{0x7721, B}}, {}},
        LoadCase{"ForeignCodesChangeNothing",
                 font_record(0x2421, A) + font_record(0x7821, A) + font_record(0x767F, A) +
                     font_record(0x7720, A) + font_record(0x7631, B),
                 {},
                 {{0x7631, B}}}),
    [](const testing::TestParamInfo<LoadCase>& i) { return i.param.name; });

// Start-up loads before it looks for the mouse, so the set is in place even when it stops.
TEST(FontFile, CommandLineLoadHappensWithoutAMouse) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/FONTS/MYSET.FNT", font_record(0x7721, A));
  HeadlessRun r = run_in_fonts(dir, "cg after.cg\n", {}, {"--no-mouse", "MYSET"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(cg_summary(r.file("after.cg")), cg_summary(cg_state({{0x7721, A}})));
}

// 読込 reads the current file again, merging it into what is defined now.
TEST(FontFile, LoadButtonReadsTheCurrentFile) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  std::string script =
      std::string(OPEN_FILE) + click_cell(1) + "cg before.cg\n" + LOAD + "cg after.cg\n";
  write_file(dir + "/FONTS/MYSET.FNT", font_record(0x7630, A));
  HeadlessRun r = run_in_fonts(dir, script, {{0x7721, B}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cg_summary(r.file("before.cg")), cg_summary(cg_state({{0x7721, B}})));
  EXPECT_EQ(cg_summary(r.file("after.cg")), cg_summary(cg_state({{0x7630, A}, {0x7721, B}})));
}

// The extension is always added: MYSET.FNT names the file MYSET.FNT.FNT, which no DOS name
// can be, so nothing is read and nothing is written.
TEST(FontFile, ExtensionIsAddedToANameEndingInFnt) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  std::string old = font_record(0x7630, A);
  write_file(dir + "/FONTS/MYSET.FNT", old);
  std::string script = "cg seen.cg\n" + std::string(OPEN_FILE) + SAVE;
  HeadlessRun r = run_in_fonts(dir, script, {{0x7721, B}}, {"MYSET.FNT"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cg_summary(r.file("seen.cg")), cg_summary(cg_state({{0x7721, B}})));
  EXPECT_EQ(read_file(dir + "/FONTS/MYSET.FNT"), old);
  EXPECT_EQ(beeps(r), 1);  // the failed save
}

// A name of up to 61 characters is taken; a longer one is refused whole, not cut.
TEST(FontFile, CommandLineNameLongerThan61CharactersIsRefused) {
  std::string dir = make_temp_dir();
  std::string host = dir, machine = "A:";
  for (const char* part :
       {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE", "FFFFFFFF"}) {
    host += std::string("/") + part;
    machine += std::string("\\") + part;
    mkdir(host.c_str(), 0755);
  }
  write_file(host + "/GGGG.FNT", font_record(0x7630, A));
  write_file(host + "/GGGGG.FNT", font_record(0x7631, A));
  ASSERT_EQ((machine + "\\GGGG").size(), 61u);

  HeadlessRun fits =
      run_headless("cg after.cg\ntext t.txt\n", {"--drive", "A=" + dir, machine + "\\GGGG"}, dir);
  ASSERT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(cg_summary(fits.file("after.cg")), cg_summary(cg_state({{0x7630, A}})));

  std::string dir2 = make_temp_dir();
  std::string script = "cg after.cg\ntext t.txt\n" + std::string(OPEN_FILE) + SAVE;
  HeadlessRun refused = run_headless(script, {"--drive", "A=" + dir, machine + "\\GGGGG"}, dir2);
  ASSERT_EQ(refused.status, 0) << refused.err;
  EXPECT_EQ(cg_summary(refused.file("after.cg")), cg_summary(cg_state({})));
  EXPECT_NE(refused.file("t.txt").find("Font file:NONAME"), std::string::npos);
  EXPECT_EQ(beeps(refused), 0);  // 書込 with no name does nothing at all
  EXPECT_EQ(read_file(host + "/GGGGG.FNT"), font_record(0x7631, A));
}

// A name that climbs out of the drive fails like a missing file, for reading and writing.
TEST(FontFile, NameLeavingTheDriveReadsAndWritesNothing) {
  std::string top = make_temp_dir();
  std::string dir = top + "/drive";
  mkdir(dir.c_str(), 0755);
  write_file(top + "/OUTSIDE.FNT", font_record(0x7630, A));
  std::string script = "cg seen.cg\n" + std::string(OPEN_FILE) + SAVE;
  HeadlessRun r = run_in_fonts(dir, script, {{0x7721, B}}, {"..\\..\\OUTSIDE"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cg_summary(r.file("seen.cg")), cg_summary(cg_state({{0x7721, B}})));
  EXPECT_EQ(read_file(top + "/OUTSIDE.FNT"), font_record(0x7630, A));
  EXPECT_FALSE(exists(top + "/OUTSIDE.$$$"));
  EXPECT_EQ(beeps(r), 1);
}

}  // namespace
