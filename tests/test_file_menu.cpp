// SPDX-License-Identifier: MIT
// The FILE screen as a whole: its look, its ways out, and what 書込 and 読込 do to the quit
// prompt.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/fontfile_support.h"

namespace {

// Registers one dot under 0x7621 and leaves the register menu: UnsavedChanges is set.
const char* const REGISTER_SOMETHING =
    "click 360 120\nclick 416 72\nclick 112 152\nclick 296 72\nclick 416 72\n";
const char* const PROMPT = "\u30BB\u30FC\u30D6\u3057\u3066\u307E\u305B\u3093";  // セーブしてません

std::string row(const HeadlessRun& r, const std::string& file, size_t n) {
  std::vector<std::string> lines = split_lines(r.file(file));
  return n < lines.size() ? lines[n] : std::string();
}

bool exited(const HeadlessRun& r, int code) {
  return r.out.find("exit " + std::to_string(code)) != std::string::npos;
}

HeadlessRun run_fonts(const std::string& dir, const std::string& script,
                      std::vector<std::string> program = {}) {
  mkdir((dir + "/FONTS").c_str(), 0755);
  std::vector<std::string> args = drive_a(dir, "A:\\FONTS");
  args.insert(args.end(), program.begin(), program.end());
  return run_headless(script, args, dir);
}

// Palette entry i of a `state` output, as its six hex digits.
std::string palette_entry(const std::string& state, int i) {
  std::string line = state_line(state, "palette:");
  size_t at = std::string("palette: ").size() + 7 * i;
  return line.size() >= at + 6 ? line.substr(at, 6) : std::string();
}

// The screen pixel on the top edge of menu-bar button p.
uint32_t frame_pixel(const HeadlessRun& r, const std::string& png, int p) {
  std::vector<uint32_t> px = read_png(r.path(png));
  return px.size() == 640u * 400u ? px[56 * 640 + 64 * p + 20] : 0xFFFFFFFFu;
}

// The FILE screen hides the grids through the palette, shows its frame, and writes its own
// labels and rows; 戻る brings the main screen back with no button left highlighted.
TEST(FileMenu, OpensAndReturnsThroughThePalette) {
  std::string dir = make_temp_dir();
  std::string script = "state main.st\ntext main.txt\n" + std::string(OPEN_FILE) +
                       "state file.st\ntext file.txt\n" + BACK +
                       "move 320 240\nstate back.st\ntext back.txt\nscreenshot back.png\n";
  HeadlessRun r = run_fonts(dir, script);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string main = r.file("main.st"), file = r.file("file.st");
  EXPECT_EQ(palette_entry(file, 2), palette_entry(main, 0));
  EXPECT_EQ(palette_entry(file, 4), palette_entry(main, 0));
  EXPECT_EQ(palette_entry(file, 12), palette_entry(main, 2));
  EXPECT_EQ(state_line(r.file("back.st"), "palette:"), state_line(main, "palette:"));

  std::string labels = row(r, "file.txt", 4);
  EXPECT_EQ(labels.substr(labels.find_first_not_of(' ')),
            "\u66F8\u8FBC    \u8AAD\u8FBC    \u623B\u308B    \u7D42\u4E86");
  EXPECT_EQ(row(r, "file.txt", 23), "     Font file:NONAME");
  EXPECT_EQ(row(r, "file.txt", 24), "");  // the main screen's file-name line is gone
  EXPECT_EQ(r.file("back.txt"), r.file("main.txt"));
  for (int p = 0; p < 10; p++) EXPECT_EQ(frame_pixel(r, "back.png", p), screen_rgb(0x06000C)) << p;
}

// The right button leaves at once, without waiting for its release.
TEST(FileMenu, RightButtonLeavesAtOnce) {
  std::string dir = make_temp_dir();
  std::string script = "text main.txt\n" + std::string(OPEN_FILE) + "move 320 240\n" +
                       "press right\ntext pressed.txt\nrelease right\n";
  HeadlessRun r = run_fonts(dir, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.file("pressed.txt"), r.file("main.txt"));
}

// 終了 quits at once when nothing is unsaved, and asks after a change until it is saved.
struct QuitCase {
  const char* name;
  bool change;
  const char* command;  // run on the FILE screen before 終了
  bool prompt;
};

void PrintTo(const QuitCase& c, std::ostream* os) {
  *os << c.name;
}

class QuitPrompt : public testing::TestWithParam<QuitCase> {};

TEST_P(QuitPrompt, FollowsTheUnsavedChanges) {
  const QuitCase& c = GetParam();
  std::string dir = make_temp_dir();
  std::string script = std::string(c.change ? REGISTER_SOMETHING : "") + OPEN_FILE + c.command +
                       QUIT + "text t.txt\n";
  HeadlessRun r = run_fonts(dir, script, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  if (c.prompt) {
    EXPECT_FALSE(exited(r, 0)) << r.out;
    EXPECT_NE(row(r, "t.txt", 24).find(PROMPT), std::string::npos);
  } else {
    EXPECT_TRUE(exited(r, 0)) << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, QuitPrompt,
                         testing::Values(QuitCase{"NothingChanged", false, "", false},
                                         QuitCase{"Changed", true, "", true},
                                         QuitCase{"ChangedThenSaved", true, SAVE, false},
                                         QuitCase{"LoadKeepsNoPrompt", false, LOAD, false},
                                         QuitCase{"LoadKeepsThePrompt", true, LOAD, true}),
                         [](const testing::TestParamInfo<QuitCase>& i) { return i.param.name; });

// Answering n at the prompt keeps the FILE screen, and the prompt comes back at the next 終了.
TEST(FileMenu, NoAtThePromptStaysOnTheFileScreen) {
  std::string dir = make_temp_dir();
  std::string script = std::string(REGISTER_SOMETHING) + OPEN_FILE + QUIT + "key n\n" +
                       "text stay.txt\n" + QUIT + "text again.txt\nkey y\n";
  HeadlessRun r = run_fonts(dir, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "stay.txt", 24), "");
  EXPECT_EQ(row(r, "stay.txt", 23), "     Font file:NONAME");
  EXPECT_NE(row(r, "again.txt", 24).find(PROMPT), std::string::npos);
  EXPECT_TRUE(exited(r, 0));
}

// A press that ends on the menu bar is spent there: moving on to another region afterwards
// acts on nothing there.
TEST(FileMenu, PressReleasedOnTheBarIsNoClickElsewhere) {
  std::string dir = make_temp_dir();
  std::string script = std::string(OPEN_FILE) + "move 320 376\npress left\nmove 480 72\n" +
                       "release left\nmove 320 376\nmove 320 380\ntext t.txt\n";
  HeadlessRun r = run_fonts(dir, script, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:MYSET");  // no editor cursor
}

class BusyMessage : public testing::TestWithParam<const char*> {};

// The busy message goes away under blanks of its own attribute.
TEST_P(BusyMessage, IsBlankedInItsAttribute) {
  std::string dir = make_temp_dir();
  HeadlessRun r =
      run_fonts(dir, std::string(OPEN_FILE) + GetParam() + "text t.txt\nattrs a.txt\n", {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 24), "");
  std::string attrs = row(r, "a.txt", 24);
  for (int col = 30; col <= 59; col++) EXPECT_EQ(attrs.substr(3 * col, 2), "43") << col;
}

INSTANTIATE_TEST_SUITE_P(Commands, BusyMessage, testing::Values(SAVE, LOAD),
                         [](const testing::TestParamInfo<const char*>& i) {
                           return i.param == SAVE ? "Save" : "Load";
                         });

// Makes a directory that nobody, root included, can create entries in; false when the file
// system cannot do that here.
bool lock_dir(const std::string& path) {
  if (geteuid() != 0) return chmod(path.c_str(), 0555) == 0;
  return std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0;
}

void unlock_dir(const std::string& path) {
  if (geteuid() != 0)
    chmod(path.c_str(), 0755);
  else
    std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
}

// A save that cannot be done beeps, leaves the old file as it was, and keeps the prompt.
TEST(FileMenu, FailedSaveKeepsTheOldFileAndThePrompt) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  std::string old =
      font_record(0x7622, test_pattern(0x7622)) + font_record(0x7623, test_pattern(0x7623));
  write_file(dir + "/FONTS/MYSET.FNT", old);
  if (!lock_dir(dir + "/FONTS")) GTEST_SKIP() << "cannot make a directory unwritable here";
  std::string script = std::string(REGISTER_SOMETHING) + OPEN_FILE + SAVE + QUIT + "text t.txt\n";
  HeadlessRun r = run_fonts(dir, script, {"MYSET"});
  std::string now = read_file(dir + "/FONTS/MYSET.FNT");
  struct stat st;
  bool temp_left = stat((dir + "/FONTS/MYSET.$$$").c_str(), &st) == 0;
  unlock_dir(dir + "/FONTS");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 1);
  EXPECT_EQ(now, old);
  EXPECT_FALSE(temp_left);
  EXPECT_FALSE(exited(r, 0));
  EXPECT_NE(row(r, "t.txt", 24).find(PROMPT), std::string::npos);
}

// A save over an existing file replaces it and leaves nothing else in the directory.
TEST(FileMenu, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/FONTS/MYSET.FNT", font_record(0x7622, test_pattern(0x7622)));
  HeadlessRun r = run_fonts(dir, std::string(REGISTER_SOMETHING) + OPEN_FILE + SAVE, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string file = read_file(dir + "/FONTS/MYSET.FNT");
  ASSERT_EQ(file.size(), 68u);  // 0x7621 registered, 0x7622 loaded at start
  EXPECT_EQ(file.substr(0, 2), "\x76\x21");
  EXPECT_EQ(file.substr(34), font_record(0x7622, test_pattern(0x7622)));
  struct stat st;
  EXPECT_NE(stat((dir + "/FONTS/MYSET.$$$").c_str(), &st), 0);
}

}  // namespace
