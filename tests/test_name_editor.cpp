// SPDX-License-Identifier: MIT
// The name editor of the FILE screen, typed into as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/fontfile_support.h"

namespace {

std::string row(const HeadlessRun& r, const std::string& file, size_t n) {
  std::vector<std::string> lines = split_lines(r.file(file));
  return n < lines.size() ? lines[n] : std::string();
}

// A run at A:\FONTS with the given command-line arguments after the machine options.
HeadlessRun run_fonts(const std::string& script, std::vector<std::string> program = {}) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  std::vector<std::string> args = drive_a(dir, "A:\\FONTS");
  args.insert(args.end(), program.begin(), program.end());
  return run_headless(script, args, dir);
}

// With no current name the editor starts at the browsed directory; typing is raised to upper
// case, Enter takes the name, and 書込 then writes that file.
TEST(NameEditor, TypedNameBecomesTheCurrentFile) {
  std::string script = std::string(OPEN_FILE) + EDIT_NAME + "text start.txt\n" +
                       "type myset\ntext typed.txt\nkey Enter\ntext done.txt\n" + SAVE;
  HeadlessRun r = run_fonts(script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "start.txt", 23), "     Font file:A:\\FONTS\\_");
  EXPECT_EQ(row(r, "typed.txt", 23), "     Font file:A:\\FONTS\\MYSET_");
  EXPECT_EQ(row(r, "done.txt", 23), "     Font file:A:\\FONTS\\MYSET");
  struct stat st;
  EXPECT_EQ(stat((r.dir + "/FONTS/MYSET.FNT").c_str(), &st), 0);
  EXPECT_EQ(beeps(r), 0);
}

TEST(NameEditor, StartsWithTheCurrentName) {
  HeadlessRun r = run_fonts(std::string(OPEN_FILE) + EDIT_NAME + "type 2\nattrs a.txt\n" +
                                "text t.txt\nkey Enter\ntext done.txt\n",
                            {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:MYSET2_");
  EXPECT_EQ(row(r, "done.txt", 23), "     Font file:MYSET2");
  // The text cyan, the cursor white and blinking.
  std::string a = row(r, "a.txt", 23);
  EXPECT_EQ(a.substr(3 * 15, 2), "a1");
  EXPECT_EQ(a.substr(3 * 21, 2), "e3");
  // The blanks up to column 64 take the cursor's attribute from the redraw before; the cells
  // past them keep what the file-name line left there.
  for (int col = 23; col <= 64; col++) EXPECT_EQ(a.substr(3 * col, 2), "e3") << col;
  for (int col = 65; col < 80; col++) EXPECT_EQ(a.substr(3 * col, 2), "81") << col;
}

// A long text reaches past the blanks of column 64: Backspace over its last two-byte character
// leaves no cursor behind.
TEST(NameEditor, BackspaceOnALongTextLeavesNoOldCursor) {
  std::string dir = make_temp_dir();
  std::string script = std::string(OPEN_FILE) + EDIT_NAME + "type " + std::string(45, 'a') +
                       "\u6F22\ntext long.txt\nkey Backspace\ntext t.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = "A:\\" + std::string(45, 'A');
  EXPECT_EQ(row(r, "long.txt", 23), "     Font file:" + text + "\u6F22_");
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:" + text + "_");
}

// A lead byte with no second byte behind it names no character: it beeps and is dropped.
TEST(NameEditor, LoneLeadByteIsRefused) {
  HeadlessRun r = run_fonts(
      std::string(OPEN_FILE) + EDIT_NAME + "key 0x83\ntext t.txt\nkey Enter\ntext done.txt\n",
      {"X"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:X_");
  EXPECT_EQ(row(r, "done.txt", 23), "     Font file:X");
  EXPECT_EQ(beeps(r), 1);
}

// With no current name and a directory that leaves no room for a name after it, the editor
// starts empty.
TEST(NameEditor, StartsEmptyWhenTheDirectoryLeavesNoRoom) {
  std::string dir = make_temp_dir(), host = dir, machine = "A:";
  for (int i = 0; i < 7; i++) {
    std::string part(i < 6 ? 8 : 7, char('A' + i));
    host += "/" + part;
    machine += "\\" + part;
    mkdir(host.c_str(), 0755);
  }
  ASSERT_EQ(machine.size(), 64u);
  HeadlessRun r =
      run_headless(std::string(OPEN_FILE) + EDIT_NAME + "text t.txt\n", drive_a(dir, machine), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:_");
}

// A directory whose name ends in 表 (0x95 0x5C) still gets its backslash before the name, and
// the name typed after it is saved in that directory.
TEST(NameEditor, StartsWithTheWholeDirectoryWhenItEndsInTheCodeOfABackslash) {
  struct Case {
    const char* host;     // below the drive's directory, Shift-JIS bytes
    const char* machine;  // the same as the screen shows it
  } cases[] = {
      {"\x90\x7D\x95\x5C", "図表"},
      {"FONTS/\x95\x5C", "FONTS\\表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    std::string dir = make_temp_dir();
    std::filesystem::create_directories(dir + "/" + c.host);
    std::string cwd = std::string("A:\\") + c.host;
    std::replace(cwd.begin(), cwd.end(), '/', '\\');
    std::string script = std::string(OPEN_FILE) + EDIT_NAME + "text start.txt\n" +
                         "type myset\nkey Enter\ntext done.txt\n" + SAVE;
    HeadlessRun r = run_headless(script, drive_a(dir, cwd), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(row(r, "start.txt", 23), std::string("     Font file:A:\\") + c.machine + "\\_");
    EXPECT_EQ(row(r, "done.txt", 23), std::string("     Font file:A:\\") + c.machine + "\\MYSET");
    struct stat st;
    EXPECT_EQ(stat((dir + "/" + c.host + "/MYSET.FNT").c_str(), &st), 0);
    EXPECT_EQ(beeps(r), 0);
  }
}

class Cancel : public testing::TestWithParam<const char*> {};

// Esc and the right button leave the name as it was; the FILE screen stays.
TEST_P(Cancel, KeepsTheCurrentName) {
  std::string script =
      std::string(OPEN_FILE) + EDIT_NAME + "type other\n" + GetParam() + "\ntext t.txt\n" + SAVE;
  HeadlessRun r = run_fonts(script, {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:MYSET");
  EXPECT_NE(row(r, "t.txt", 4).find("\u66F8\u8FBC"), std::string::npos);  // 書込
  struct stat st;
  EXPECT_EQ(stat((r.dir + "/FONTS/MYSET.FNT").c_str(), &st), 0);
  EXPECT_NE(stat((r.dir + "/FONTS/OTHER.FNT").c_str(), &st), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, Cancel, testing::Values("key Esc", "rclick 320 240"));

// Backspace takes a two-byte character whole and a one-byte one alone, and does nothing on an
// empty text; an empty name is taken and shows as NONAME, and then 書込 does nothing.
TEST(NameEditor, BackspaceRemovesWholeCharactersAndEmptyMeansNoName) {
  std::string script = std::string(OPEN_FILE) + EDIT_NAME + "type \uFF71\u6F22\n" +
                       "text both.txt\nkey Backspace\ntext kana.txt\nkey Backspace\n" +
                       "text none.txt\n";
  for (int i = 0; i < 12; i++) script += "key Backspace\n";
  script += "text empty.txt\nkey Enter\ntext done.txt\n" + std::string(SAVE);
  HeadlessRun r = run_fonts(script, {"X"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "both.txt", 23), "     Font file:X\uFF71\u6F22_");
  EXPECT_EQ(row(r, "kana.txt", 23), "     Font file:X\uFF71_");
  EXPECT_EQ(row(r, "none.txt", 23), "     Font file:X_");
  EXPECT_EQ(row(r, "empty.txt", 23), "     Font file:_");
  EXPECT_EQ(row(r, "done.txt", 23), "     Font file:NONAME");
  EXPECT_EQ(beeps(r), 0);
}

// The extension is never typed: each "." beeps and is dropped, so no typed name can climb
// out of a directory either.
TEST(NameEditor, DotIsRefused) {
  HeadlessRun r = run_fonts(
      std::string(OPEN_FILE) + EDIT_NAME + "type ..\\..\\my.set\nkey Enter\ntext t.txt\n", {"X"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:X\\\\MYSET");
  EXPECT_EQ(beeps(r), 5);
}

// The text holds at most 61 characters, so that ".FNT" still fits; a character that would
// pass that beeps, and a two-byte character needs room for both bytes.
TEST(NameEditor, RefusesCharactersPastSixtyOneBytes) {
  std::string dir = make_temp_dir();
  std::string script = std::string(OPEN_FILE) + EDIT_NAME + "type " + std::string(57, 'a') +
                       "\ntype \u6F22\ntype b\ntype c\ntext t.txt\nkey Enter\ntext done.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string name = "A:\\" + std::string(57, 'A') + "B";
  ASSERT_EQ(name.size(), 61u);
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:" + name + "_");
  EXPECT_EQ(row(r, "done.txt", 23), "     Font file:" + name);
  EXPECT_EQ(beeps(r), 2);
}

// While the editor runs the menu bar does nothing: a click on 書込 writes no file.
TEST(NameEditor, MenuBarIsDeadWhileEditing) {
  HeadlessRun r =
      run_fonts(std::string(OPEN_FILE) + EDIT_NAME + SAVE + "text t.txt\nkey Esc\n", {"MYSET"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(row(r, "t.txt", 23), "     Font file:MYSET_");
  struct stat st;
  EXPECT_NE(stat((r.dir + "/FONTS/MYSET.FNT").c_str(), &st), 0);
}

}  // namespace
