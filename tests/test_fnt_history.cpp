// SPDX-License-Identifier: MIT
// mikeron-fnt history and restore as a user meets them: the editor's steps listed, and the set
// after any of them back in a ".FNT" or in the state file, without the editor.
#include <gtest/gtest.h>

#include "tests/editor_session.h"
#include "tests/fontfile_support.h"

namespace {

HeadlessRun fnt(const std::string& dir, const std::vector<std::string>& args) {
  return run_program(MIKERON_FNT_BIN, args, dir, {});
}

// The work of the sessions below: 0x7621 and 0x7622 registered, LOADME.FNT loaded (0x7630),
// then all 188 deleted.
std::string worked_dir() {
  std::string dir = make_temp_dir();
  write_file(dir + "/LOADME.FNT", font_record(0x7630, test_pattern(0x7630)));
  HeadlessRun r = run_headless(register_dot(1) + register_dot(2) + OPEN_FILE + EDIT_NAME +
                                   "type loadme\nkey Enter\n" + LOAD + BACK + click_button(7) +
                                   click_button(3) + click_button(5) + click_button(7),
                               {"--cg-state", dir + "/cg-state"}, dir);
  EXPECT_EQ(0, r.status) << r.err;
  return dir;
}

}  // namespace

// Each step on a line of its own, with what it did and the codes it changed.
TEST(FntHistory, ListsTheEditorsSteps) {
  std::string dir = worked_dir();
  HeadlessRun r = fnt(dir, {"history", dir + "/cg-state"});
  ASSERT_EQ(0, r.status) << r.err;
  std::vector<std::string> lines = split_lines(r.out);
  ASSERT_EQ(6u, lines.size()) << r.out;
  EXPECT_EQ("the history of " + dir + "/cg-state: steps 1 to 4", lines[0]);
  EXPECT_EQ("     0  the set the history began with  0 user characters", lines[1]);
  const char* whats[] = {"registered 7621: 7621", "registered 7622: 7622",
                         "loaded A:\\LOADME.FNT: 7630", "deleted all 188: 7621 7622 7630"};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(lines[2 + i]);
    EXPECT_EQ("     " + std::to_string(i + 1) + "  ", lines[2 + i].substr(0, 8));
    EXPECT_EQ(whats[i], lines[2 + i].substr(29));  // after "  YYYY-MM-DD HH:MM:SS  "
  }
}

// The set after step N, as a ".FNT" of its codes with a dot, in code order.
TEST(FntHistory, RestoreWritesTheSetAfterAStep) {
  std::string dir = worked_dir();
  struct Case {
    const char* at;
    std::string fnt;
  } cases[] = {
      {"0", ""},
      {"1", font_record(0x7621, register_dot_pattern(1))},
      {"3", font_record(0x7621, register_dot_pattern(1)) +
                font_record(0x7622, register_dot_pattern(2)) +
                font_record(0x7630, test_pattern(0x7630))},
      {"4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    HeadlessRun r = fnt(dir, {"restore", "--at", c.at, dir + "/BACK.FNT", dir + "/cg-state"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(c.fnt, read_file(dir + "/BACK.FNT"));
  }
  // The editor loads it back as any font file.
  ASSERT_EQ(0, fnt(dir, {"restore", "--at=3", dir + "/BACK.FNT", dir + "/cg-state"}).status);
  HeadlessRun e = run_headless("cg loaded.cg\n", {"--cg-state", dir + "/cg-state", "BACK"}, dir);
  ASSERT_EQ(0, e.status) << e.err;
  EXPECT_EQ(cg_summary(cg_state({{0x7621, register_dot_pattern(1)},
                                 {0x7622, register_dot_pattern(2)},
                                 {0x7630, test_pattern(0x7630)}})),
            cg_summary(e.file("loaded.cg")));
}

// Into the state file: the editor starts with the set, and Ctrl+Z takes the restore back.
TEST(FntHistory, RestoreIntoTheStateFileIsAStepOfItsHistory) {
  std::string dir = worked_dir();
  HeadlessRun r = fnt(dir, {"restore", "--at", "2", "--state", dir + "/cg-state"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string two =
      cg_state({{0x7621, register_dot_pattern(1)}, {0x7622, register_dot_pattern(2)}});
  EXPECT_EQ(two, read_file(dir + "/cg-state"));
  HeadlessRun listed = fnt(dir, {"history", dir + "/cg-state"});
  EXPECT_NE(std::string::npos, listed.out.find("restored as after step 2: 7621 7622"))
      << listed.out;
  HeadlessRun e = run_headless("cg start.cg\nhostkey ctrl+z\ncg undone.cg\n",
                               {"--cg-state", dir + "/cg-state"}, dir);
  ASSERT_EQ(0, e.status) << e.err;
  EXPECT_EQ("", e.err);
  EXPECT_EQ(two, e.file("start.cg"));
  EXPECT_EQ(cg_summary(cg_state({})), cg_summary(e.file("undone.cg")));
}

// A wrong command line is refused with 2, a step or a history that is not there with 1; nothing
// is written either way.
TEST(FntHistory, RefusesWhatItCannotDo) {
  std::string dir = worked_dir(), empty = make_temp_dir();
  std::string state = dir + "/cg-state";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"restore", "--at", "9", dir + "/X.FNT", state}, 1, "no step 9"},
      {{"restore", "--at", "x", dir + "/X.FNT", state}, 2, "--at needs a step number"},
      {{"restore", "--at", "-1", dir + "/X.FNT", state}, 2, "--at needs a step number"},
      {{"restore", dir + "/X.FNT", state}, 2, "restore needs --at N"},
      {{"restore", "--at", "1", dir + "/X.TXT", state}, 2, "must end in .FNT"},
      {{"restore", "--at", "1", state, state}, 2, "cg-state"},
      {{"restore", "--at", "1", "--state", state, dir + "/X.FNT"}, 2, "at most one state file"},
      {{"history", empty + "/cg-state"}, 1, "no history beside"},
      {{"history", "--at", "1", state}, 2, "history takes no option --at"},
      {{"restore", "--at", "1", empty + "/X.FNT", empty + "/cg-state"}, 1, "no history beside"},
  };
  std::string before = read_file(state);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    HeadlessRun r = fnt(dir, c.args);
    EXPECT_EQ(c.status, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
  }
  EXPECT_EQ(before, read_file(state));
  EXPECT_EQ("", read_file(dir + "/X.FNT"));
  EXPECT_EQ("", read_file(empty + "/X.FNT"));
}
