// SPDX-License-Identifier: MIT
// Drives over disk images, read: every floppy format, a floppy without a parameter block,
// Shift-JIS names, each container, hard disks and their partitions, and bad images refused.
#include <gtest/gtest.h>

#include <map>

#include "tests/fontfile_support.h"
#include "tests/image_support.h"

namespace {

// A set of a few user codes as a ".FNT" file and as the `cg` output it loads into.
const std::map<uint16_t, std::string> kSet = {
    {0x7621, test_pattern(0x7621)}, {0x7650, test_pattern(0x7650)}, {0x777E, test_pattern(0x777E)}};
std::string set_file() {
  std::string s;
  for (auto& [code, pattern] : kSet) s += font_record(code, pattern);
  return s;
}

#define REQUIRE_TOOLS() \
  if (!have_image_tools()) GTEST_SKIP() << "needs mtools and dosfstools"

// A volume with \FONTS\MYSET.FNT (the set), \FONTS\OTHER.FNT and \FONTS\SUB.
void fill(const std::string& img) {
  ASSERT_EQ(mmd(img, "FONTS"), 0);
  ASSERT_EQ(mmd(img, "FONTS/SUB"), 0);
  ASSERT_EQ(mput(img, "FONTS/MYSET.FNT", set_file()), 0);
  ASSERT_EQ(mput(img, "FONTS/OTHER.FNT", font_record(0x7622, test_pattern(0x7622))), 0);
}

// The FILE screen opened on A:\FONTS of a drive over image, MYSET named on the command line.
HeadlessRun browse(const std::string& image, const std::string& cwd = "A:\\FONTS",
                   const std::string& name = "MYSET") {
  std::string dir = make_temp_dir();
  std::vector<std::string> args = {"--drive", "A=" + image, "--cwd", cwd};
  if (!name.empty()) args.push_back(name);
  return run_headless(std::string(OPEN_FILE) + "text t.txt\ncg after.cg\n", args, dir);
}

std::vector<std::string> cells_of(const HeadlessRun& r) {
  std::vector<std::string> lines = split_lines(r.file("t.txt")), out;
  for (int k = 0; k < 36; k++)
    if (std::string c = cell_text(lines, k); !c.empty()) out.push_back(c);
  return out;
}

void expect_browsed_and_loaded(const HeadlessRun& r, const std::string& what) {
  ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
  EXPECT_EQ(r.err, "") << what;
  EXPECT_EQ(cg_summary(r.file("after.cg")), cg_summary(cg_state(kSet))) << what;
  EXPECT_EQ(cells_of(r), (std::vector<std::string>{"<..      >", "<SUB     >", " MYSET", " OTHER"}))
      << what;
}

TEST(ImageDrives, EveryRawFloppyFormatIsBrowsedAndLoaded) {
  REQUIRE_TOOLS();
  for (const FloppyKind& k : floppy_kinds()) {
    std::string img = make_temp_dir() + "/DISK.IMG";
    ASSERT_EQ(make_floppy(img, k), 0) << k.name;
    fill(img);
    expect_browsed_and_loaded(browse(img), k.name);
  }
}

// Old 2HD disks carry no parameter block: the media byte at the head of the FAT tells the
// standard layout. mtools itself cannot read such a disk any more.
TEST(ImageDrives, A2HDFloppyWithoutParameterBlockIsReadByItsMediaByte) {
  REQUIRE_TOOLS();
  std::string img = make_temp_dir() + "/OLD.HDM";
  ASSERT_EQ(make_floppy(img, kind_2hd()), 0);
  fill(img);
  std::string bytes = read_file(img);
  bytes.replace(0, 64, std::string(64, '\0'));
  write_file(img, bytes);
  expect_browsed_and_loaded(browse(img), "no parameter block");
}

// The 11-byte name of a directory entry replaced in a raw image (mtools cannot write
// Shift-JIS names).
void rename_entry(const std::string& img, const std::string& from, const std::string& to) {
  std::string bytes = read_file(img);
  size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(to.size(), 11u);
  bytes.replace(at, 11, to);
  write_file(img, bytes);
}

// 表 is 0x95 0x5C: its second byte is a letter, never a separator. A name starting with the
// lead byte 0xE5 is stored with 0x05 in its place, as DOS does, and reads back as 0xE5.
TEST(ImageDrives, ShiftJISNamesKeepTheirTrailBytes) {
  REQUIRE_TOOLS();
  std::string img = make_temp_dir() + "/KANJI.HDM";
  ASSERT_EQ(make_floppy(img, kind_2hd()), 0);
  ASSERT_EQ(mmd(img, "KANJI"), 0);
  ASSERT_EQ(mput(img, "KANJI/SET.FNT", set_file()), 0);
  ASSERT_EQ(mput(img, "E5NAME.FNT", set_file()), 0);
  rename_entry(img, "KANJI      ", "\x95\x5C         ");
  rename_entry(img, "E5NAME  FNT", "\x05\x40      FNT");
  const std::string hyo = "\x95\x5C";
  struct Case {
    std::string cwd, name, shown;
  };
  for (const Case& c : {Case{"A:\\" + hyo, "SET", "SET"}, Case{"A:\\", "A:\\" + hyo + "\\SET", ""},
                        Case{"A:\\", "\xE5\x40", "<\xE8\xA1\xA8"}}) {
    HeadlessRun r = browse(img, c.cwd, c.name);
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(cg_summary(r.file("after.cg")), cg_summary(cg_state(kSet))) << c.name;
    if (!c.shown.empty()) {
      EXPECT_NE(r.file("t.txt").find(c.shown), std::string::npos) << r.file("t.txt");
    }
  }
}

// A FAT12 entry of a raw 2HD image (FAT at byte 1024) set to value.
void set_fat12(std::string* img, uint32_t cluster, uint32_t value) {
  size_t at = 1024 + cluster + cluster / 2;
  uint32_t pair = uint8_t((*img)[at]) | uint8_t((*img)[at + 1]) << 8;
  pair = cluster & 1 ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | value;
  (*img)[at] = char(pair);
  (*img)[at + 1] = char(pair >> 8);
}

// A directory entry's first cluster (the entry found by its 11-byte name).
void set_first_cluster(std::string* img, const std::string& fcb, uint32_t cluster) {
  size_t at = img->find(fcb);
  ASSERT_NE(at, std::string::npos);
  put_le(img, at + 26, cluster, 2);
}

// A bad image is refused before the program starts: exit status 2 and one line naming the
// drive and what is wrong. Never a crash, never a hang.
TEST(ImageDrives, BadImagesStopTheStartWithOneLine) {
  REQUIRE_TOOLS();
  std::string dir = make_temp_dir();
  std::string good_path = dir + "/GOOD.HDM";
  ASSERT_EQ(make_floppy(good_path, kind_2hd()), 0);
  fill(good_path);
  ASSERT_EQ(mput(good_path, "LONG.FNT", std::string(3000, 'x')), 0);  // clusters 6, 7, 8
  const std::string good = read_file(good_path);
  struct Case {
    std::string name, bytes, says;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", "", "not a disk image"});
  cases.push_back({"cut short", good.substr(0, good.size() - 1024), "cut short"});
  std::string loop = good;
  set_fat12(&loop, 8, 6);
  cases.push_back({"FAT loop", loop, "loops"});
  std::string outside = good;
  set_first_cluster(&outside, "FONTS      ", 0xFF0);
  cases.push_back({"directory outside", outside, "FONTS points outside the disk"});
  std::string unended = good;
  set_fat12(&unended, 8, 0);
  cases.push_back({"chain without end", unended, "without an end"});
  std::string longer = good;
  set_fat12(&longer, 7, 0xFFF);
  cases.push_back({"file longer than its chain", longer, "LONG.FNT is longer than its clusters"});
  std::string control = good;
  size_t other = control.find("OTHER   FNT");
  control.replace(other, 5, "O\nT\x1B ");
  put_le(&control, other + 26, 0xFF0, 2);
  cases.push_back({"a control byte in a name", control, "FONTS\\O?T?.FNT points outside the disk"});
  std::string fdi = to_anex86(good, 1024, 8, 2);
  cases.push_back({"FDI cut short", fdi.substr(0, fdi.size() - 1), "cut short"});
  std::string d88 = to_d88(good, 1024, 8);
  cases.push_back({"D88 cut short", d88.substr(0, d88.size() - 100), "cut short"});
  std::string wild = d88;
  put_le(&wild, 0x20 + 4 * 3, 0x7FFFFFF0, 4);
  cases.push_back({"D88 track outside", wild, "track 3 points outside"});
  std::string many = d88;
  put_le(&many, get_le(d88, 0x20 + 4 * 5, 4) + 4, 60000, 2);
  cases.push_back({"D88 sector count", many, "track 5 claims 60000 sectors"});
  std::string nfd = to_nfd(good, 1024, 8);
  cases.push_back({"NFD cut short", nfd.substr(0, nfd.size() - 1024), "cut short"});
  for (const Case& c : cases) {
    std::string path = make_temp_dir() + "/BAD.IMG";
    write_file(path, c.bytes);
    HeadlessRun r = run_headless("text t.txt\n", {"--drive", "A=" + path});
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
    std::vector<std::string> lines = split_lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << r.err;
    EXPECT_EQ(lines[0].rfind("mikeron: --drive A=" + path + ": ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.name << ": " << lines[0];
  }
}

}  // namespace

namespace {

// The same volumes in each container: a 2HD floppy as FDI, as D88 (its sectors stored out of
// order, alone or followed by a second disk) and as NFD r0; hard disks as HDI (512- and
// 256-byte sectors), NHD and raw, with one or two partitions of FAT12 and FAT16.
TEST(ImageDrives, EachContainerIsReadLikeARawImage) {
  REQUIRE_TOOLS();
  std::string dir = make_temp_dir();
  std::string floppy = dir + "/F.HDM", p12 = dir + "/P12", p16 = dir + "/P16";
  ASSERT_EQ(make_floppy(floppy, kind_2hd()), 0);
  ASSERT_EQ(make_volume(p12, 4 << 20, 512, "-F 12"), 0);
  ASSERT_EQ(make_volume(p16, 8 << 20, 1024, "-F 16 -s 1"), 0);
  for (const std::string& v : {floppy, p12, p16}) fill(v);
  ASSERT_EQ(mput(p16, "FONTS/SECOND.FNT", set_file()), 0);
  const std::string f = read_file(floppy), v12 = read_file(p12), v16 = read_file(p16);
  const std::string one =
      "the disk has 2 FAT partitions (1 \"P1\", 2 \"P2\"); the drive is the "
      "first (IMAGE@N names another)";
  struct Case {
    std::string name, bytes, suffix, note;
    bool second;  // the listing is the second partition's
  };
  const std::vector<Case> cases = {
      {"GAME.FDI", to_anex86(f, 1024, 8, 2), "", "", false},
      {"GAME.D88", to_d88(f, 1024, 8, false, {3, 1, 4, 8, 2, 7, 5, 6}), "", "", false},
      {"TWO.D88", to_d88(f, 1024, 8) + to_d88(f, 1024, 8), "",
       "the image holds 2 disks; the drive is the first", false},
      {"GAME.NFD", to_nfd(f, 1024, 8), "", "", false},
      {"DOS.HDI", to_anex86(hard_disk({{1, v12}, {70, v16}}, 512, 8, 17), 512, 17, 8, 0), "", one,
       false},
      {"DOS.HDI", to_anex86(hard_disk({{1, v12}, {70, v16}}, 512, 8, 17), 512, 17, 8, 0), "@2", "",
       true},
      {"SASI.HDI", to_anex86(hard_disk({{2, v16}}, 256, 8, 33), 256, 33, 8, 0), "", "", true},
      {"DOS.NHD", to_nhd(hard_disk({{1, v16}}, 512, 8, 17), 512, 17, 8), "", "", true},
      {"RAW.HDD", hard_disk({{1, v12}, {70, v16}}, 512, 8, 17), "@2", "", true},
  };
  for (const Case& c : cases) {
    std::string path = make_temp_dir() + "/" + c.name;
    write_file(path, c.bytes);
    std::string named = path + c.suffix;
    HeadlessRun r = browse(named);
    std::string what = c.name + c.suffix;
    ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
    EXPECT_EQ(r.err, c.note.empty() ? "" : "mikeron: --drive A=" + named + ": " + c.note + "\n")
        << what;
    EXPECT_EQ(cg_summary(r.file("after.cg")), cg_summary(cg_state(kSet))) << what;
    std::vector<std::string> shown = {"<..      >", "<SUB     >", " MYSET", " OTHER"};
    if (c.second) shown.push_back(" SECOND");
    EXPECT_EQ(cells_of(r), shown) << what;
  }
}

// A partition that is not there, and a floppy taken for a hard disk, are refused.
TEST(ImageDrives, APartitionThatIsNotThereIsRefused) {
  REQUIRE_TOOLS();
  std::string dir = make_temp_dir();
  ASSERT_EQ(make_volume(dir + "/P", 4 << 20, 512), 0);
  write_file(dir + "/DOS.HDI",
             to_anex86(hard_disk({{1, read_file(dir + "/P")}}, 512, 8, 17), 512, 17, 8, 0));
  ASSERT_EQ(make_floppy(dir + "/F.HDM", kind_2hd()), 0);
  for (auto [named, says] :
       {std::pair<std::string, std::string>{"DOS.HDI@2", "has 1 FAT partition, no partition 2"},
        {"F.HDM@1", "not a hard disk"}}) {
    HeadlessRun r = run_headless("", {"--drive", "A=" + dir + "/" + named});
    EXPECT_EQ(r.status, 2) << named;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// A name that two entries hold (from some damaged disk) is listed once, as the first entry:
// the one that opening the name finds.
TEST(ImageDrives, ANameHeldTwiceIsListedOnceAsItsFirstEntry) {
  REQUIRE_TOOLS();
  std::string img = make_temp_dir() + "/TWICE.HDM";
  ASSERT_EQ(make_floppy(img, kind_2hd()), 0);
  fill(img);
  rename_entry(img, "OTHER   FNT", "MYSET   FNT");
  HeadlessRun r = browse(img);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cg_summary(r.file("after.cg")), cg_summary(cg_state(kSet)));
  EXPECT_EQ(cells_of(r), (std::vector<std::string>{"<..      >", "<SUB     >", " MYSET"}));
}

}  // namespace
