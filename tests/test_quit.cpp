// SPDX-License-Identifier: MIT
// Quitting through FILE's 終了: at once without changes, else through the unsaved-changes prompt.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor_session.h"
#include "tests/support/headless.h"

namespace {

const std::string& kRegister = kRegisterDot;
const std::string kQuit = click_button(9) + click_button(9);  // FILE, then 終了
const std::string& kPrompt = kUnsavedPrompt;
const std::string kFileBar = bar_text({"", "", "", "", "", "", "書込", "読込", "戻る", "終了"});

std::string line_of(const std::string& text, int row) {
  auto lines = split_lines(text);
  return row < int(lines.size()) ? lines[row] : std::string();
}

TEST(Quit, WithoutChangesTheProgramEndsAtOnce) {
  HeadlessRun run = run_headless(kQuit + "text t.txt\nstate st.txt\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "exit 0\n");
  for (auto& l : split_lines(run.file("t.txt"))) EXPECT_EQ(l, "");
  std::string st = run.file("st.txt");
  for (const char* s :
       {"pointer: 452 392 hidden", "cursor: on", "fkey-line: on", "palette: 000000 00000a"})
    EXPECT_NE(st.find(s), std::string::npos) << s << " in\n" << st;
}

// The end clears the graphics page to black and the whole text plane to white blanks.
TEST(Quit, TheEndLeavesABlackScreen) {
  HeadlessRun run = run_headless(kRegister + kQuit + "key y\nscreenshot s.png\nattrs a.txt\n");
  EXPECT_EQ(run.status, 0);
  auto px = read_png(run.path("s.png"));
  ASSERT_EQ(px.size(), 640u * 400);
  // The text cursor at the top-left and the function-key line on row 24 are the console's.
  int lit = 0;
  for (int y = 0; y < 384; y++)
    for (int x = y < 16 ? 8 : 0; x < 640; x++) lit += pixel(px, x, y) != 0;
  EXPECT_EQ(lit, 0) << "pixels not black";
  std::string white;
  for (int c = 0; c < 80; c++) white += c ? " e1" : "e1";
  for (auto& l : split_lines(run.file("a.txt"))) EXPECT_EQ(l, white);
}

TEST(Quit, ThePromptAsksAfterARegister) {
  HeadlessRun run = run_headless(kRegister + kQuit + "text t.txt\nattrs a.txt\nstate st.txt\n");
  EXPECT_EQ(line_of(run.file("t.txt"), 24), kPrompt);
  std::string attrs = line_of(run.file("a.txt"), 24);
  for (int col = 20; col < 60; col++) EXPECT_EQ(attrs.substr(3 * col, 2), "43") << col;
  EXPECT_NE(run.file("st.txt").find("pointer: 452 392 shown"), std::string::npos);
}

TEST(Quit, AnswersToThePrompt) {
  struct {
    std::string answer;
    bool quits;
    bool prompt_stays;
  } cases[] = {
      {"key y\n", true, false},
      {"key Y\n", true, false},
      {"click 452 392\n", true, false},
      {"key n\n", false, false},
      {"key N\n", false, false},
      {"click 468 392\n", false, false},
      {"rclick 452 392\n", false, false},
      {"key x\n", false, true},          // a beep, and the prompt stays
      {"click 300 300\n", false, true},  // a release away from the letters is ignored
      {"click 456 392\n", false, true},  // just right of the "y"
      {"click 448 392\n", false, true},  // just left of it
      {"click 452 384\n", false, true},  // just above it
      {"click 464 392\n", false, true},  // just left of the "n"
      // The release counts where it happens, not where the button went down.
      {"move 300 300\npress left\nmove 452 392\nrelease left\n", true, false},
      {"move 452 392\npress left\nmove 300 300\nrelease left\n", false, true},
      {"move 300 300\npress right\nmove 452 392\nrelease right\n", false, false},
  };
  for (auto& c : cases) {
    HeadlessRun run = run_headless(kRegister + kQuit + c.answer + "text t.txt\nattrs a.txt\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string text = run.file("t.txt");
    if (c.quits) {
      EXPECT_NE(run.out.find("exit 0"), std::string::npos) << c.answer;
      EXPECT_EQ(line_of(text, 24), "") << c.answer;
      continue;
    }
    EXPECT_NE(run.out.find("end of script"), std::string::npos) << c.answer << run.out;
    EXPECT_EQ(line_of(text, 24), c.prompt_stays ? kPrompt : "") << c.answer;
    EXPECT_EQ(run.out.find("beep") != std::string::npos, c.answer == "key x\n") << c.answer;
    if (!c.prompt_stays) {
      EXPECT_EQ(line_of(text, 4), kFileBar) << "back in the FILE menu";
      // The prompt is blanked in the attribute it was written in.
      std::string attrs = line_of(run.file("a.txt"), 24);
      for (int col = 20; col < 60; col++) EXPECT_EQ(attrs.substr(3 * col, 2), "43") << col;
    }
  }
}

TEST(Quit, NoThenYes) {
  HeadlessRun run = run_headless(kRegister + kQuit + "key n\n" + click_button(9) + "key y\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("exit 0"), std::string::npos) << run.out;
}

}  // namespace
