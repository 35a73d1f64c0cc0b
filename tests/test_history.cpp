// SPDX-License-Identifier: MIT
// Undo and redo as a user meets them: Ctrl+Z and Ctrl+Y after each kind of step, the screen and
// the user characters compared with the same state made by hand.
#include <gtest/gtest.h>

#include "tests/editor_session.h"
#include "tests/fontfile_support.h"

namespace {

// A table cell of the code table's row on show: cell n is code row * 256 + 0x20 + n.
std::string pick(int n) {
  return "click " + at(72 + 32 * (n % 16) + 16, 136 + 32 * (n / 16) + 16) + "\n";
}

const char* const REST = "move 639 399\n";  // the pointer where it touches nothing

// The user characters at the start of every session of the table: 0x7621 and 0x7622 hold
// patterns, the rest is blank; LOADME.FNT on drive A: holds 0x7621 and 0x7630.
struct Start {
  std::string dir;
};

Start fresh_start() {
  Start s{make_temp_dir()};
  write_file(s.dir + "/cg-state",
             cg_state({{0x7621, test_pattern(0x7621)}, {0x7622, test_pattern(0x7622)}}));
  write_file(s.dir + "/LOADME.FNT", font_record(0x7621, test_pattern(0x7621, 1)) +
                                        font_record(0x7630, test_pattern(0x7630)));
  return s;
}

HeadlessRun run_session(const std::string& script) {
  Start s = fresh_start();
  return run_headless(script, {"--cg-state", s.dir + "/cg-state"}, s.dir);
}

// The grids as the sessions begin: the sample in the edit grid, 0x7621 in the reference grid.
std::string setup() {
  return paint(sample_pattern()) + reference_7621();
}

}  // namespace

// Each kind of step, undone: the screen on show and the user characters are those of the same
// session without the step; redone: those of the session with it.
TEST(Undo, EachKindOfStepIsUndoneAndRedoneAsIfMadeByHand) {
  struct Case {
    const char* what;
    std::string open;     // brings up the screen the step is made on
    std::string step;     // the step
    std::string by_hand;  // brings up the screen the step leaves on show, without the step
  } cases[] = {
      {"a stroke", "", "press left\nmove 360 360\nmove 392 344\nmove 424 344\nrelease left\n", ""},
      {"a stroke that clears", "", "press right\nmove 392 136\nmove 392 200\nrelease right\n", ""},
      {"反転 白黒", click_button(0), click_button(1), click_button(0)},
      {"反転 上下", click_button(0), click_button(2), click_button(0)},
      {"反転 縦横", click_button(0), click_button(4), click_button(0)},
      {"合成 全体", click_button(1), click_button(2), click_button(1)},
      {"合成 部分", click_button(1),
       click_button(3) + "click 40 120\nclick 72 152\nclick 392 184\n", click_button(1)},
      {"移動 左", click_button(2), click_button(1), click_button(2)},
      {"移動 下 8DOT", click_button(2), click_button(9) + click_button(4),
       click_button(2) + click_button(9)},
      {"消去 参照", click_button(3), click_button(2), ""},
      {"消去 編集", click_button(3), click_button(4), ""},
      {"参照", click_button(4), pick(2) + click_button(6), ""},
      {"呼出", click_button(5), pick(3) + click_button(7), ""},
      {"登録", click_button(6), pick(5) + click_button(4), click_button(6)},
      {"登録 over a character", click_button(6), pick(2) + click_button(4), click_button(6)},
      {"抹消 of one", click_button(7), pick(1) + click_button(5), click_button(7)},
      {"抹消 一括", click_button(7), click_button(3) + click_button(5), click_button(7)},
      {"抹消 範囲", click_button(7), click_button(4) + pick(1) + pick(2) + click_button(5),
       click_button(7)},
      {"編集 複製", click_button(8), click_button(3) + pick(1) + pick(4) + click_button(6),
       click_button(8)},
      {"編集 移動", click_button(8), click_button(4) + pick(1) + pick(4) + click_button(6),
       click_button(8)},
      {"編集 交換", click_button(8), click_button(5) + pick(1) + pick(2) + click_button(6),
       click_button(8)},
      {"読込", std::string(OPEN_FILE) + EDIT_NAME + "type loadme\nkey Enter\n", LOAD,
       std::string(OPEN_FILE) + EDIT_NAME + "type loadme\nkey Enter\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessRun keys = run_session(setup() + c.open + c.step + REST +
                                   "hostkey ctrl+z\nscreenshot undone.png\ncg undone.cg\n"
                                   "hostkey ctrl+y\nscreenshot redone.png\ncg redone.cg\n");
    HeadlessRun before = run_session(setup() + c.by_hand + REST + "screenshot s.png\ncg s.cg\n");
    HeadlessRun after =
        run_session(setup() + c.open + c.step + REST + "screenshot s.png\ncg s.cg\n");
    ASSERT_EQ(0, keys.status) << keys.err;
    ASSERT_EQ(0, before.status) << before.err;
    ASSERT_EQ(0, after.status) << after.err;
    ASSERT_NE(before.file("s.png") + before.file("s.cg"), after.file("s.png") + after.file("s.cg"))
        << "the step changes something";
    EXPECT_TRUE(before.file("s.png") == keys.file("undone.png")) << "undone";
    EXPECT_EQ(cg_summary(before.file("s.cg")), cg_summary(keys.file("undone.cg")));
    EXPECT_TRUE(after.file("s.png") == keys.file("redone.png")) << "redone";
    EXPECT_EQ(cg_summary(after.file("s.cg")), cg_summary(keys.file("redone.cg")));
  }
}

// 抹消 一括 blanks all 188 user characters; Ctrl+Z gives every one back, in the character
// generator and in the state file at once.
TEST(Undo, DeleteAllThenCtrlZGivesBackAll188) {
  std::map<uint16_t, std::string> all;
  for (int i = 0; i < 188; i++) all[user_code(i)] = test_pattern(user_code(i));
  std::string dir = make_temp_dir();
  write_file(dir + "/cg-state", cg_state(all));
  HeadlessRun r = run_headless(click_button(7) + click_button(3) + click_button(5) + REST +
                                   "cg deleted.cg\nhostkey ctrl+z\ncg back.cg\n",
                               {"--cg-state", dir + "/cg-state"}, dir);
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(cg_defined(r.file("deleted.cg")).empty());
  EXPECT_EQ(cg_state(all), r.file("back.cg"));
  EXPECT_EQ(cg_state(all), read_file(dir + "/cg-state"));
}

// A new step after an undo drops what could have been redone; undo and redo with nothing to
// take back do nothing, without a bell.
TEST(Undo, ANewStepDropsTheRedoSteps) {
  struct Case {
    const char* what;
    std::string keys;
    std::string by_hand;
  } cases[] = {
      {"undo, a new stroke, redo",
       click_edit_cell(0, 0) + "hostkey ctrl+z\n" + click_edit_cell(5, 5) + "hostkey ctrl+y\n",
       click_edit_cell(5, 5)},
      {"redo with nothing undone", click_edit_cell(0, 0) + "hostkey ctrl+shift+z\n",
       click_edit_cell(0, 0)},
      {"more undos than steps",
       click_edit_cell(0, 0) + click_edit_cell(1, 0) +
           "hostkey ctrl+z\nhostkey ctrl+z\nhostkey ctrl+z\n",
       ""},
      {"two undos, two redos",
       click_edit_cell(0, 0) + click_edit_cell(1, 0) +
           "hostkey ctrl+z\nhostkey ctrl+z\nhostkey ctrl+y\n"
           "hostkey ctrl+shift+z\n",
       click_edit_cell(0, 0) + click_edit_cell(1, 0)},
      {"one click is one step", click_edit_cell(0, 0) + click_edit_cell(1, 0) + "hostkey ctrl+z\n",
       click_edit_cell(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessRun keys = run_headless(c.keys + REST + "screenshot s.png\nstate s.txt\n");
    HeadlessRun hand = run_headless(c.by_hand + REST + "screenshot s.png\n");
    ASSERT_EQ(0, keys.status) << keys.err;
    EXPECT_TRUE(hand.file("s.png") == keys.file("s.png"));
    EXPECT_EQ("beeps: 0", state_line(keys.file("s.txt"), "beeps"));
  }
}

// The ring keeps the last 1,024 steps: after 1,030, as many undos as there were steps take the
// grid back to where the 6th step left it, no further.
TEST(Undo, TheRingKeepsTheLast1024Steps) {
  std::string steps, by_hand;
  // Four rounds over the 256 cells (set, clear, set, clear), then cells 0 to 5 set once more.
  for (int round = 0; round < 4; round++)
    for (int i = 0; i < 256; i++) steps += (round % 2 ? "r" : "") + click_edit_cell(i % 16, i / 16);
  for (int i = 0; i < 6; i++) {
    steps += click_edit_cell(i, 0);
    by_hand += click_edit_cell(i, 0);
  }
  for (int i = 0; i < 1030; i++) steps += "hostkey ctrl+z\n";
  HeadlessRun keys = run_headless(steps + REST + "screenshot s.png\n");
  HeadlessRun hand = run_headless(by_hand + REST + "screenshot s.png\n");
  ASSERT_EQ(0, keys.status) << keys.err;
  EXPECT_EQ(show(edit_grid_of(hand, "s.png")), show(edit_grid_of(keys, "s.png")));
  EXPECT_TRUE(hand.file("s.png") == keys.file("s.png"));
}

// An undone or redone change of the user characters asks at 終了, as a change by hand does; an
// undone stroke does not.
TEST(Undo, TheQuitPromptCountsUndoneChangesOfTheUserCharacters) {
  struct Case {
    const char* what;
    std::string work;
    bool asks;
  } cases[] = {
      {"a registration saved, then undone",
       kRegisterDot + OPEN_FILE + EDIT_NAME + "type saved\nkey Enter\n" + SAVE + BACK +
           "hostkey ctrl+z\n",
       true},
      {"saved after the undo",
       kRegisterDot + "hostkey ctrl+z\n" + OPEN_FILE + EDIT_NAME + "type saved\nkey Enter\n" +
           SAVE + BACK,
       false},
      {"a stroke undone and redone", click_edit_cell(3, 3) + "hostkey ctrl+z\nhostkey ctrl+y\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessRun r = run_headless(c.work + OPEN_FILE + QUIT + "text t.txt\n");
    auto lines = split_lines(r.file("t.txt"));
    if (c.asks) {
      EXPECT_EQ(0, r.status);
      EXPECT_NE(std::string::npos, r.out.find("end of script")) << r.out;
      ASSERT_GT(lines.size(), 24u);
      EXPECT_EQ(kUnsavedPrompt, lines[24]);
    } else {
      EXPECT_NE(std::string::npos, r.out.find("exit 0")) << r.out;
    }
  }
}

// Where the program reads the keyboard (the file-name editor, the quit prompt) the keys do
// nothing, not even later, and never reach what the program reads.
TEST(Undo, TheKeysDoNothingInTheNameEditorAndAtTheQuitPrompt) {
  struct Case {
    const char* what;
    std::string keys, by_hand;
  } cases[] = {
      {"the name editor",
       click_edit_cell(2, 2) + OPEN_FILE + EDIT_NAME +
           "type ab\nhostkey ctrl+z\nhostkey ctrl+y\ntype c\nkey Enter\n",
       click_edit_cell(2, 2) + OPEN_FILE + EDIT_NAME + "type abc\nkey Enter\n"},
      {"the quit prompt", kRegisterDot + OPEN_FILE + QUIT + "hostkey ctrl+z\nkey n\n",
       kRegisterDot + OPEN_FILE + QUIT + "key n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string after = REST + std::string("screenshot s.png\ntext s.txt\ncg s.cg\n") + BACK +
                        REST + "screenshot main.png\n";
    HeadlessRun keys = run_headless(c.keys + after);
    HeadlessRun hand = run_headless(c.by_hand + after);
    ASSERT_EQ(0, keys.status) << keys.err;
    EXPECT_EQ(hand.file("s.txt"), keys.file("s.txt"));
    EXPECT_TRUE(hand.file("s.png") == keys.file("s.png"));
    EXPECT_TRUE(hand.file("main.png") == keys.file("main.png"));
    EXPECT_EQ(hand.file("s.cg"), keys.file("s.cg"));
  }
}

// The font file named on the command line is loaded over the characters the state file kept;
// when it replaces any, the start says so once and Ctrl+Z gives them back.
TEST(Undo, TheLoadAtStartIsAStepWhenItReplacesCharacters) {
  struct Case {
    const char* what;
    std::map<uint16_t, std::string> kept;  // the state file
    const char* said;                      // on standard error, "" for nothing
  } cases[] = {
      {"two replaced",
       {{0x7621, test_pattern(0x7621, 3)}, {0x7630, test_pattern(0x7630, 3)}},
       "mikeron: MYSET.FNT replaced 2 user characters kept in the state file; Ctrl+Z gives "
       "them back\n"},
      {"one replaced, one kept",
       {{0x7621, test_pattern(0x7621, 3)}, {0x7640, test_pattern(0x7640)}},
       "mikeron: MYSET.FNT replaced 1 user character kept in the state file; Ctrl+Z gives it "
       "back\n"},
      {"only blank codes filled", {{0x7640, test_pattern(0x7640)}}, ""},
      {"the same characters again",
       {{0x7621, test_pattern(0x7621)}, {0x7630, test_pattern(0x7630)}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<uint16_t, std::string>& kept = c.kept;
    std::string dir = make_temp_dir();
    write_file(dir + "/cg-state", cg_state(kept));
    write_file(dir + "/MYSET.FNT", font_record(0x7621, test_pattern(0x7621)) +
                                       font_record(0x7630, test_pattern(0x7630)));
    HeadlessRun r = run_headless("cg loaded.cg\nhostkey ctrl+z\ncg back.cg\n",
                                 {"--cg-state", dir + "/cg-state", "MYSET"}, dir);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(c.said, r.err);
    std::map<uint16_t, std::string> loaded = kept;
    loaded[0x7621] = test_pattern(0x7621);
    loaded[0x7630] = test_pattern(0x7630);
    EXPECT_EQ(cg_summary(cg_state(loaded)), cg_summary(r.file("loaded.cg")));
    EXPECT_EQ(cg_summary(cg_state(kept)), cg_summary(r.file("back.cg")));
  }
}

// The verb's keys are exactly those of the window; anything else stops the script.
TEST(Undo, HostkeyTakesTheWindowsShortcutsOnly) {
  for (const char* line : {"hostkey", "hostkey ctrl+x", "hostkey Ctrl+Z", "hostkey ctrl+z ctrl+y",
                           "hostkey ctrl+shift+y"}) {
    SCOPED_TRACE(line);
    HeadlessRun r = run_headless(std::string("move 1 1\n") + line + "\n");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("line 2: hostkey takes ctrl+z, ctrl+y or ctrl+shift+z\n", r.err);
  }
}
