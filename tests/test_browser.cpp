// SPDX-License-Identifier: MIT
// The directory browser of the FILE screen: listing, scrolling, walking directories, picking
// a font file and choosing a drive.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "tests/fontfile_support.h"

namespace {

void make_dir(const std::string& path, mode_t mode = 0755) {
  mkdir(path.c_str(), 0755);
  chmod(path.c_str(), mode);
}

// A root holding dirs directories D00.. and files font files F00.., each name once.
std::string root_with(int dirs, int files) {
  std::string dir = make_temp_dir();
  char name[32];
  for (int i = 0; i < dirs; i++) {
    std::snprintf(name, sizeof name, "/D%02d", i);
    make_dir(dir + name);
  }
  for (int i = 0; i < files; i++) {
    std::snprintf(name, sizeof name, "/F%02d.FNT", i);
    write_file(dir + name, "");
  }
  return dir;
}

std::vector<std::string> cells(const std::string& text) {
  std::vector<std::string> lines = split_lines(text), out;
  for (int k = 0; k < 36; k++) out.push_back(cell_text(lines, k));
  return out;
}

// Row 8 past the drive: the page marks, "" when both are off.
std::string marks(const std::string& text) {
  std::vector<std::string> lines = split_lines(text);
  std::string row = lines.size() > 8 ? lines[8] : std::string();
  std::string m;
  if (row.find("\u25B2") != std::string::npos) m += "up";
  if (row.find("\u25BC") != std::string::npos) m += "down";
  return m;
}

std::string line(const std::string& text, size_t row) {
  std::vector<std::string> lines = split_lines(text);
  return row < lines.size() ? lines[row] : std::string();
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Directories come first, then files, and nothing is listed twice.
void expect_well_formed(const std::vector<std::string>& shown) {
  bool file_seen = false;
  std::set<std::string> seen;
  for (const std::string& c : shown) {
    if (c.empty()) continue;
    EXPECT_TRUE(seen.insert(c).second) << c;
    if (c[0] == '<')
      EXPECT_FALSE(file_seen) << "directory " << c << " after a file";
    else
      file_seen = true;
  }
}

TEST(Browser, ThirtySixEntriesFillThePageWithoutMarks) {
  std::string dir = root_with(6, 30);
  HeadlessRun r = run_headless(std::string(OPEN_FILE) + "text t.txt\n", drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> shown = cells(r.file("t.txt"));
  for (int k = 0; k < 36; k++) EXPECT_FALSE(shown[k].empty()) << k;
  expect_well_formed(shown);
  EXPECT_EQ(shown[0], "<D00     >");
  EXPECT_EQ(marks(r.file("t.txt")), "");
}

// The list scrolls by one row of six: 37 entries need one step down, and ▲ brings it back.
TEST(Browser, ThirtySevenEntriesScrollOneRowAndBack) {
  std::string dir = root_with(7, 30);
  std::string script = std::string(OPEN_FILE) + "text p0.txt\n" + PAGE_DOWN + "text p1.txt\n" +
                       PAGE_DOWN + "text p1b.txt\n" + PAGE_UP + "text back.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> p0 = cells(r.file("p0.txt")), p1 = cells(r.file("p1.txt"));
  EXPECT_EQ(marks(r.file("p0.txt")), "down");
  EXPECT_EQ(marks(r.file("p1.txt")), "up");
  for (int k = 0; k < 30; k++) EXPECT_EQ(p1[k], p0[k + 6]) << k;
  // Entry 36, the one the first page could not show, alone at the start of the last row.
  std::set<std::string> first(p0.begin(), p0.end());
  EXPECT_FALSE(p1[30].empty());
  EXPECT_EQ(first.count(p1[30]), 0u);
  for (int k = 31; k < 36; k++) EXPECT_EQ(p1[k], "") << k;
  EXPECT_EQ(r.file("p1b.txt"), r.file("p1.txt"));  // nothing further down
  EXPECT_EQ(r.file("back.txt"), r.file("p0.txt"));
}

TEST(Browser, FiftyEntriesTakeThreeStepsDown) {
  std::string dir = root_with(10, 40);
  std::string script = std::string(OPEN_FILE) + "text p0.txt\n";
  for (int i = 1; i <= 4; i++)
    script += std::string(PAGE_DOWN) + "text p" + std::to_string(i) + ".txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> p0 = cells(r.file("p0.txt")), p3 = cells(r.file("p3.txt"));
  EXPECT_EQ(marks(r.file("p1.txt")), "updown");
  EXPECT_EQ(marks(r.file("p2.txt")), "updown");
  EXPECT_EQ(marks(r.file("p3.txt")), "up");
  for (int k = 0; k < 18; k++) EXPECT_EQ(p3[k], p0[k + 18]) << k;
  EXPECT_EQ(p3[31], " F39");  // entry 49, the last
  for (int k = 32; k < 36; k++) EXPECT_EQ(p3[k], "") << k;
  EXPECT_EQ(r.file("p4.txt"), r.file("p3.txt"));
  expect_well_formed(p0);
  expect_well_formed(p3);
}

// The list holds 100 entries: the directory search goes on, but what it finds past them is
// not listed, and the last page ends with entry 99.
TEST(Browser, ListStopsAtOneHundredEntries) {
  std::string dir = root_with(60, 45);
  std::string script = std::string(OPEN_FILE);
  for (int i = 0; i < 12; i++) script += PAGE_DOWN;
  script += "text end.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> end = cells(r.file("end.txt"));
  EXPECT_EQ(end[0], " F06");  // entry 66: eleven steps down, and the twelfth does nothing
  EXPECT_EQ(end[32], " F38");
  EXPECT_EQ(end[33], " F39");  // entry 99: the sixty directories, then forty of the files
  EXPECT_EQ(end[34], "");
  EXPECT_EQ(end[35], "");
  EXPECT_EQ(marks(r.file("end.txt")), "up");
}

// Only plain directories without an extension and ordinary .FNT files are listed.
TEST(Browser, ListsPlainDirectoriesThenFontFilesOnly) {
  std::string dir = make_temp_dir();
  make_dir(dir + "/FONTS");
  make_dir(dir + "/LOCKED", 0555);  // read-only: one attribute bit more than a directory
  make_dir(dir + "/EXT.DIR");       // "*." finds no name with an extension
  make_dir(dir + "/.hidden");
  make_dir(dir + "/DIR.FNT");  // a directory is never a font file
  write_file(dir + "/MYSET.FNT", "");
  write_file(dir + "/NOTES.TXT", "");
  write_file(dir + "/README", "");  // a file is never a directory
  write_file(dir + "/RO.FNT", "");  // read-only font files are still font files
  chmod((dir + "/RO.FNT").c_str(), 0444);
  write_file(dir + "/TOOLONGNAME.FNT", "");  // no DOS name
  HeadlessRun r =
      run_headless(std::string(OPEN_FILE) + "text t.txt\nattrs a.txt\n", drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> shown = cells(r.file("t.txt"));
  EXPECT_EQ(shown[0], "<FONTS   >");
  EXPECT_EQ(shown[1], " MYSET");
  EXPECT_EQ(shown[2], " RO");
  for (int k = 3; k < 36; k++) EXPECT_EQ(shown[k], "") << k;
  // Directories green, files cyan.
  std::string a11 = line(r.file("a.txt"), 11);
  EXPECT_EQ(a11.substr(3 * 5, 2), "81");
  EXPECT_EQ(a11.substr(3 * 17, 2), "a1");
}

// ".." goes up one directory at a time; a root has no parent entry.
TEST(Browser, ParentEntryAtTwoDepthsAndNoneAtTheRoot) {
  std::string dir = make_temp_dir();
  make_dir(dir + "/FONTS");
  make_dir(dir + "/FONTS/SUB");
  write_file(dir + "/FONTS/SUB/DEEP.FNT", "");
  std::string script = std::string(OPEN_FILE) + "text sub.txt\n" + click_cell(0) +
                       "text fonts.txt\n" + click_cell(0) + "text root.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\FONTS\\SUB"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(line(r.file("sub.txt"), 9), "\\FONTS\\SUB"));
  EXPECT_EQ(cells(r.file("sub.txt"))[0], "<..      >");
  EXPECT_EQ(cells(r.file("sub.txt"))[1], " DEEP");
  EXPECT_TRUE(ends_with(line(r.file("fonts.txt"), 9), "  \\FONTS"));
  EXPECT_EQ(cells(r.file("fonts.txt"))[0], "<..      >");
  EXPECT_EQ(cells(r.file("fonts.txt"))[1], "<SUB     >");
  EXPECT_TRUE(ends_with(line(r.file("root.txt"), 9), "  \\"));
  EXPECT_EQ(cells(r.file("root.txt"))[0], "<FONTS   >");
}

// A directory named 図表 (0x90 0x7D 0x95 0x5C: the second byte of 表 is a backslash's code) is
// walked into, below and back out of like any other, and a file in it is named whole.
TEST(Browser, ADirectoryWhoseNameEndsInTheCodeOfABackslashIsWalkedWhole) {
  std::string dir = make_temp_dir(), zuhyo = dir + "/\x90\x7D\x95\x5C";
  make_dir(zuhyo);
  make_dir(zuhyo + "/SUB");
  write_file(zuhyo + "/INSIDE.FNT", "");
  write_file(zuhyo + "/SUB/DEEP.FNT", "");
  write_file(dir + "/ROOT.FNT", "");
  // Cells at the root: 0 図表, 1 ROOT; in 図表: 0 .., 1 SUB, 2 INSIDE.
  std::string script = std::string(OPEN_FILE) + "text root.txt\n" + click_cell(0) +
                       "text in.txt\n" + click_cell(1) + "text sub.txt\n" + click_cell(0) +
                       "text up.txt\n" + click_cell(2) + "text name.txt\n" + click_cell(0) +
                       "text back.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 0);
  EXPECT_NE(line(r.file("root.txt"), 11).find("<図表    >"), std::string::npos);
  struct Step {
    const char* file;
    const char* dir_shown;  // row 9 ends with it
    const char* listed;     // row 11 holds it
    const char* absent;     // and not this
  } steps[] = {
      {"in.txt", "  \\図表", " INSIDE", "ROOT"},
      {"sub.txt", "  \\図表\\SUB", " DEEP", "INSIDE"},
      {"up.txt", "  \\図表", "<SUB     >", "DEEP"},
      {"back.txt", "  \\", " ROOT", "INSIDE"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.file);
    EXPECT_TRUE(ends_with(line(r.file(s.file), 9), s.dir_shown)) << line(r.file(s.file), 9);
    EXPECT_NE(line(r.file(s.file), 11).find(s.listed), std::string::npos);
    EXPECT_EQ(line(r.file(s.file), 11).find(s.absent), std::string::npos);
  }
  EXPECT_EQ(line(r.file("name.txt"), 23), "     Font file:A:\\図表\\INSIDE");
}

// Entering a directory after scrolling starts its list at the top.
TEST(Browser, EnteringADirectoryStartsAtItsFirstEntry) {
  std::string dir = root_with(40, 0);
  write_file(dir + "/D39/INSIDE.FNT", "");
  std::string script = std::string(OPEN_FILE) + PAGE_DOWN + click_cell(33) + "text in.txt\n" +
                       click_cell(1) + "text name.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(line(r.file("in.txt"), 9), "\\D39"));
  EXPECT_EQ(marks(r.file("in.txt")), "");
  EXPECT_EQ(cells(r.file("in.txt"))[1], " INSIDE");
  EXPECT_NE(r.file("name.txt").find("Font file:A:\\D39\\INSIDE"), std::string::npos);
}

struct PickCase {
  const char* name;
  const char* cwd;
  int cell;
  const char* shown;  // the file-name line afterwards
};

void PrintTo(const PickCase& c, std::ostream* os) {
  *os << c.name;
}

class PickFile : public testing::TestWithParam<PickCase> {};

// A picked font file becomes the current name, with its directory and no extension; nothing is
// loaded.
TEST_P(PickFile, SetsTheCurrentNameAndShowsIt) {
  const PickCase& c = GetParam();
  std::string dir = make_temp_dir();
  make_dir(dir + "/FONTS");
  write_file(dir + "/MYSET.FNT", font_record(0x7621, test_pattern(0x7621)));
  write_file(dir + "/FONTS/MYSET.FNT", font_record(0x7621, test_pattern(0x7621)));
  HeadlessRun r =
      run_headless(std::string(OPEN_FILE) + click_cell(c.cell) + "text t.txt\ncg after.cg\n",
                   drive_a(dir, c.cwd), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line(r.file("t.txt"), 23), std::string("     Font file:") + c.shown);
  EXPECT_EQ(cg_summary(r.file("after.cg")), "");
}

INSTANTIATE_TEST_SUITE_P(Dirs, PickFile,
                         testing::Values(PickCase{"Root", "A:\\", 1, "A:\\MYSET"},
                                         PickCase{"Below", "A:\\FONTS", 1, "A:\\FONTS\\MYSET"}),
                         [](const testing::TestParamInfo<PickCase>& i) { return i.param.name; });

struct SpotCase {
  int dx, dy;  // from the top left pixel of cell 0
  bool picks;
};

class CellSpot : public testing::TestWithParam<SpotCase> {};

// A cell takes clicks over its ten columns and one row plus one pixel right and below; the
// gaps between cells and blank cells take none.
TEST_P(CellSpot, PicksOnlyInsideACellWithAnEntry) {
  const SpotCase& c = GetParam();
  std::string dir = make_temp_dir();
  write_file(dir + "/MYSET.FNT", "");
  std::string click = "click " + std::to_string(40 + c.dx) + " " + std::to_string(176 + c.dy);
  HeadlessRun r =
      run_headless(std::string(OPEN_FILE) + click + "\ntext t.txt\n", drive_a(dir, "A:\\"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line(r.file("t.txt"), 23),
            std::string("     Font file:") + (c.picks ? "A:\\MYSET" : "NONAME"));
  EXPECT_EQ(beeps(r), 0);
}

INSTANTIATE_TEST_SUITE_P(Spots, CellSpot,
                         testing::Values(SpotCase{0, 0, true}, SpotCase{80, 16, true},
                                         SpotCase{81, 0, false}, SpotCase{95, 8, false},
                                         SpotCase{8, 17, false}, SpotCase{8, 31, false},
                                         SpotCase{100, 8, false},   // cell 1, blank
                                         SpotCase{8, 40, false}));  // cell 6, blank

// Paths of eight-character directories: A:\ and six levels make 56 characters.
std::string deep_dir(const std::string& dir, int levels, std::string* machine) {
  std::string host = dir;
  *machine = "A:";
  for (int i = 0; i < levels; i++) {
    std::string part(8, char('A' + i));
    host += "/" + part;
    *machine += "\\" + part;
    make_dir(host);
  }
  return host;
}

// The browser refuses, with a beep, a directory whose path would pass 64 characters and a
// file whose name would pass 61.
TEST(Browser, RefusesPathsAndNamesThatWouldNotFit) {
  std::string dir = make_temp_dir(), machine;
  std::string host = deep_dir(dir, 6, &machine);
  ASSERT_EQ(machine.size(), 56u);
  make_dir(host + "/HHHHHHH");          // 64 characters: fits
  make_dir(host + "/IIIIIIII");         // 65: does not
  write_file(host + "/GGGG.FNT", "");   // 61 characters: fits
  write_file(host + "/GGGGG.FNT", "");  // 62: does not
  // Cells: 0 "..", 1 HHHHHHH, 2 IIIIIIII, 3 GGGG, 4 GGGGG.
  std::string script = std::string(OPEN_FILE) + click_cell(2) + "text t2.txt\n" + click_cell(4) +
                       "text t4.txt\n" + click_cell(3) + "text t3.txt\n" + click_cell(1) +
                       "text t1.txt\n";
  HeadlessRun r = run_headless(script, drive_a(dir, machine), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 2);
  EXPECT_TRUE(ends_with(line(r.file("t2.txt"), 9), machine.substr(2)));
  EXPECT_EQ(cells(r.file("t2.txt"))[2], "<IIIIIIII>");
  EXPECT_EQ(line(r.file("t4.txt"), 23), "     Font file:NONAME");
  EXPECT_EQ(line(r.file("t3.txt"), 23), "     Font file:" + machine + "\\GGGG");
  EXPECT_TRUE(ends_with(line(r.file("t1.txt"), 9), machine.substr(2) + "\\HHHHHHH"));
}

// A current directory too long to keep leaves the browser at the root of the current drive.
TEST(Browser, OverlongCurrentDirectoryShowsTheRoot) {
  std::string dir = make_temp_dir(), machine;
  deep_dir(dir, 7, &machine);
  ASSERT_EQ(machine.size(), 65u);
  HeadlessRun r = run_headless(std::string(OPEN_FILE) + "text t.txt\n", drive_a(dir, machine), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(line(r.file("t.txt"), 9), "  \\"));
  EXPECT_EQ(cells(r.file("t.txt"))[0], "<AAAAAAAA>");
}

// The attribute byte of column col in a line of an `attrs` output.
std::string attr_at(const std::string& attrs, size_t row, int col) {
  return line(attrs, row).substr(3 * col, 2);
}

struct BlankCase {
  const char* name;
  int dirs, files;
  const char* script;  // after opening the FILE screen
  int row, first, last;
  const char* attr;  // of every cell from column first to last
};

void PrintTo(const BlankCase& c, std::ostream* os) {
  *os << c.name;
}

class BlankAttr : public testing::TestWithParam<BlankCase> {};

// Blanks carry the attribute in force when they are written: the file-name line leaves cyan
// for the blanks of row 9, the directory green for the page marks and an empty list, the last
// entry drawn for the blank cells after it, and the new listing for the letters a chosen drive
// takes away.
TEST_P(BlankAttr, TakeTheAttributeInForce) {
  const BlankCase& c = GetParam();
  std::string dir = root_with(c.dirs, c.files);
  std::vector<std::string> args = {"--drive", "A=" + dir, "--drive", "B=" + dir,
                                   "--drive", "C=" + dir, "--cwd",   "A:\\"};
  HeadlessRun r = run_headless(std::string(OPEN_FILE) + c.script + "attrs a.txt\n", args, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int col = c.first; col <= c.last; col++)
    EXPECT_EQ(attr_at(r.file("a.txt"), c.row, col), c.attr) << "column " << col;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BlankAttr,
    testing::Values(
        BlankCase{"DirectoryRow", 0, 0, "", 9, 15, 73, "a1"},
        BlankCase{"PreviousMark", 0, 0, "", 8, 68, 69, "81"},
        BlankCase{"NextMark", 0, 0, "", 8, 72, 73, "81"},
        BlankCase{"EmptyList", 0, 0, "", 21, 65, 74, "81"},
        BlankCase{"AfterAFile", 1, 1, "", 11, 29, 38, "a1"},
        BlankCase{"AfterADirectory", 1, 0, "", 11, 17, 26, "81"},
        BlankCase{"AfterScrolling", 7, 30, PAGE_DOWN, 21, 17, 26, "a1"},
        BlankCase{"NextMarkOff", 7, 30, PAGE_DOWN, 8, 72, 73, "41"},
        BlankCase{"ChosenDrive", 0, 1, "click 116 136\nclick 148 136\n", 8, 16, 19, "a1"},
        BlankCase{"CancelledChooser", 0, 1, "click 116 136\nrclick 300 300\n", 8, 16, 19, "e1"}),
    [](const testing::TestParamInfo<BlankCase>& i) { return i.param.name; });

// Drives A to C, the machine started on B.
std::vector<std::string> three_drives(std::string dirs[3]) {
  std::vector<std::string> args;
  for (int i = 0; i < 3; i++) {
    dirs[i] = make_temp_dir();
    write_file(dirs[i] + "/DRIVE" + char('A' + i) + ".FNT", "");
    args.push_back("--drive");
    args.push_back(std::string(1, char('A' + i)) + "=" + dirs[i]);
  }
  args.push_back("--cwd");
  args.push_back("B:\\");
  return args;
}

// The chooser shows every drive, the current one reversed; a click beside the letters and the
// menu bar do nothing; a click on a letter opens that drive's root.
TEST(Browser, DriveChooserOpensTheChosenDrive) {
  std::string dirs[3];
  std::vector<std::string> args = three_drives(dirs);
  std::string script = std::string(OPEN_FILE) + DRIVE + "text open.txt\nattrs open.a\n" +
                       "click 124 136\n" + BACK + "text beside.txt\nattrs beside.a\n" +
                       "click 148 136\ntext c.txt\n" + click_cell(0) + "text picked.txt\n";
  HeadlessRun r = run_headless(script, args, dirs[0]);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line(r.file("open.txt"), 8).substr(line(r.file("open.txt"), 8).find("A")), "A B C");
  std::string a8 = line(r.file("open.a"), 8);
  EXPECT_EQ(a8.substr(3 * 14, 2), "81");
  EXPECT_EQ(a8.substr(3 * 16, 2), "85");
  EXPECT_EQ(a8.substr(3 * 18, 2), "81");
  EXPECT_EQ(r.file("beside.txt"), r.file("open.txt"));
  EXPECT_EQ(r.file("beside.a"), r.file("open.a"));
  std::string c8 = line(r.file("c.txt"), 8);
  EXPECT_TRUE(ends_with(c8, "C:")) << c8;
  EXPECT_TRUE(ends_with(line(r.file("c.txt"), 9), "  \\"));
  EXPECT_EQ(cells(r.file("c.txt"))[0], " DRIVEC");
  EXPECT_EQ(line(r.file("picked.txt"), 23), "     Font file:C:\\DRIVEC");
}

// A right click closes the chooser and keeps the drive; the FILE screen stays.
TEST(Browser, DriveChooserRightClickCancels) {
  std::string dirs[3];
  std::vector<std::string> args = three_drives(dirs);
  std::string script = std::string(OPEN_FILE) + "text before.txt\nstate before.st\n" + DRIVE +
                       "rclick 300 300\ntext after.txt\nstate after.st\n";
  HeadlessRun r = run_headless(script, args, dirs[0]);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.file("after.txt"), r.file("before.txt"));
  std::string palette = state_line(r.file("before.st"), "palette:");
  EXPECT_NE(palette, "");
  EXPECT_EQ(state_line(r.file("after.st"), "palette:"), palette);  // still the FILE screen
  EXPECT_EQ(cells(r.file("after.txt"))[0], " DRIVEB");
}

}  // namespace
