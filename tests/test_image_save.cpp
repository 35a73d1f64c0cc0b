// SPDX-License-Identifier: MIT
// 書込 into disk images never damages them: each container, new files and growing directories,
// the read-only attribute, read-only and write-protected images, a full disk, an I/O error at
// every host call and a kill at every step of the save, a lock held by another program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <map>

#include "tests/editor_session.h"
#include "tests/fontfile_support.h"
#include "tests/image_support.h"

namespace {

#define REQUIRE_TOOLS() \
  if (!have_image_tools()) GTEST_SKIP() << "needs mtools and dosfstools"

const std::string kOld = font_record(0x7630, test_pattern(0x7630, 1));

std::map<uint16_t, std::string> full_set() {
  std::map<uint16_t, std::string> set;
  for (int i = 0; i < 188; i++) set[user_code(i)] = test_pattern(user_code(i));
  return set;
}

// A container around a raw 2HD floppy or a one-partition hard disk, and the way back to the
// FAT volume inside it.
struct Container {
  std::string name;
  bool hard;  // a hard disk's volume (else the 2HD floppy)
  std::function<std::string(const std::string&)> wrap, unwrap;
};
const uint32_t kCylinder = 512 * 8 * 17;
const std::vector<Container>& containers() {
  static const std::vector<Container> all = {
      {"GAME.HDM", false, [](const std::string& v) { return v; },
       [](const std::string& i) { return i; }},
      {"GAME.FDI", false, [](const std::string& v) { return to_anex86(v, 1024, 8, 2); },
       [](const std::string& i) { return i.substr(4096); }},
      {"GAME.D88", false,
       [](const std::string& v) {
         return to_d88(v, 1024, 8, false, {8, 7, 6, 5, 4, 3, 2, 1});
       },
       [](const std::string& i) { return from_d88(i); }},
      {"GAME.NFD", false, [](const std::string& v) { return to_nfd(v, 1024, 8); },
       [](const std::string& i) { return from_nfd(i); }},
      {"DOS.HDI", true,
       [](const std::string& v) {
         return to_anex86(hard_disk({{1, v}}, 512, 8, 17), 512, 17, 8, 0);
       },
       [](const std::string& i) { return i.substr(4096 + kCylinder); }},
      {"DOS.NHD", true,
       [](const std::string& v) {
         return to_nhd(hard_disk({{1, v}}, 512, 8, 17), 512, 17, 8);
       },
       [](const std::string& i) { return i.substr(512 + kCylinder); }},
  };
  return all;
}

// A fresh volume for a container, with \FONTS\MYSET.FNT holding kOld.
std::string fresh_volume(const Container& c) {
  std::string path = make_temp_dir() + "/V";
  if (c.hard)
    make_volume(path, 2 << 20, 512, "-F 12");
  else
    make_floppy(path, kind_2hd());
  mmd(path, "FONTS");
  mput(path, "FONTS/MYSET.FNT", kOld);
  return read_file(path);
}

// A session with a full set on drive A over image at A:\FONTS, name on the command line: a
// dot registered, then 書込, the set dumped to saved.cg, and 終了. fail_call n > 0 runs the
// build with the drive's fault hook, failing (or with kill, killing at) the n-th host call.
HeadlessRun save_into(const std::string& image, const std::string& name = "MYSET",
                      int fail_call = 0, bool kill = false) {
  std::string dir = make_temp_dir();
  write_file(dir + "/start.cg", cg_state(full_set()));
  std::string script = kRegisterDot + OPEN_FILE + SAVE + "cg saved.cg\n" + QUIT + "text t.txt\n";
  write_file(dir + "/.script", script);
  std::vector<std::string> args = {"--headless", dir + "/.script",  "--drive",
                                   "A=" + image, "--cwd",           "A:\\FONTS",
                                   "--cg-state", dir + "/start.cg", name};
  if (fail_call == 0) return run_mikeron(args, dir);
  std::vector<std::string> env = {"MIKERON_FAIL_CALL=" + std::to_string(fail_call)};
  if (kill) env.push_back("MIKERON_FAIL_KILL=1");
  return run_program(MIKERON_FAULTS_BIN, args, dir, env);
}

// The volume inside an image, written out for mtools and fsck.fat.
std::string volume_file(const Container& c, const std::string& image) {
  std::string path = make_temp_dir() + "/volume";
  write_file(path, c.unwrap(read_file(image)));
  return path;
}

void expect_clean(const std::string& volume, const std::string& what) {
  std::string report;
  EXPECT_EQ(fsck_volume(volume, &report), 0) << what << "\n" << report;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The saved set read back by mtools byte for byte, the volume clean, no journal left.
TEST(ImageSave, TheSavedSetIsReadBackByMtoolsInEachContainer) {
  REQUIRE_TOOLS();
  for (const Container& c : containers())
    for (std::string name : {"MYSET", "NEWSET"}) {
      std::string what = c.name + " " + name;
      std::string image = make_temp_dir() + "/" + c.name;
      write_file(image, c.wrap(fresh_volume(c)));
      HeadlessRun r = save_into(image, name);
      ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
      EXPECT_EQ(beeps(r), 0) << what;
      EXPECT_NE(r.out.find("exit 0"), std::string::npos) << what << ": saved, so 終了 ends";
      std::string volume = volume_file(c, image);
      EXPECT_EQ(mtype(volume, "FONTS/" + name + ".FNT"), r.file("saved.cg")) << what;
      EXPECT_NE(mdir_names(volume, "FONTS").find("::/FONTS/" + name + ".FNT\n"), std::string::npos)
          << what << "\n"
          << mdir_names(volume, "FONTS");
      if (name != "MYSET") {
        EXPECT_EQ(mtype(volume, "FONTS/MYSET.FNT"), kOld) << what;
      }
      expect_clean(volume, what);
      EXPECT_FALSE(exists(image + ".mikeron-journal")) << what;
    }
}

// A new entry in a directory whose clusters are full makes it grow by a cluster; the saved
// file carries today's date in DOS form.
TEST(ImageSave, AFullDirectoryGrowsAndTheNewFileIsDatedToday) {
  REQUIRE_TOOLS();
  std::string image = make_temp_dir() + "/GAME.HDM";
  write_file(image, fresh_volume(containers()[0]));
  for (int i = 0; i < 29; i++) mput(image, "FONTS/F" + std::to_string(i) + ".FNT", "");
  HeadlessRun r = save_into(image, "NEWSET");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 0);
  EXPECT_EQ(mtype(image, "FONTS/NEWSET.FNT"), r.file("saved.cg"));
  EXPECT_EQ(mtype(image, "FONTS/F28.FNT"), "");
  expect_clean(image, "grown directory");
  std::string bytes = read_file(image);
  size_t at = bytes.find("NEWSET  FNT");
  ASSERT_NE(at, std::string::npos);
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  uint64_t date = uint64_t((t.tm_year + 1900 - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  EXPECT_EQ(get_le(bytes, at + 24, 2), date);
  EXPECT_EQ(uint8_t(bytes[at + 11]), 0x20) << "the archive attribute";
}

// What may not be written stays as it was, byte for byte: the save beeps and the changes
// still count as unsaved. A read-only or write-protected image is said so at start.
TEST(ImageSave, ReadOnlyFilesAndImagesAreNotWritten) {
  REQUIRE_TOOLS();
  struct Case {
    std::string name;
    std::function<void(const std::string& image)> make;
    std::string note;
  };
  const std::vector<Case> cases = {
      {"read-only attribute",
       [](const std::string& image) {
         write_file(image, fresh_volume(containers()[0]));
         sh("mattrib -i " + quoted(image) + " +r ::FONTS/MYSET.FNT", make_temp_dir());
       },
       ""},
      {"read-only host file",
       [](const std::string& image) {
         write_file(image, fresh_volume(containers()[0]));
         chmod(image.c_str(), 0444);
       },
       "the image is write-protected; the drive is read-only"},
      {"write-protected D88",
       [](const std::string& image) {
         write_file(image, to_d88(fresh_volume(containers()[0]), 1024, 8, true));
       },
       "the image is write-protected; the drive is read-only"},
      {"write-protected NFD",
       [](const std::string& image) {
         write_file(image, to_nfd(fresh_volume(containers()[0]), 1024, 8, true));
       },
       "the image is write-protected; the drive is read-only"},
  };
  for (const Case& c : cases) {
    std::string image = make_temp_dir() + "/DISK.IMG";
    c.make(image);
    std::string before = read_file(image);
    HeadlessRun r = save_into(image);
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(beeps(r), 1) << c.name;
    EXPECT_EQ(read_file(image), before) << c.name;
    if (c.note.empty())
      EXPECT_EQ(r.err.find("--drive"), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err.rfind("mikeron: --drive A=" + image + ": " + c.note + "\n", 0), 0u) << r.err;
    auto lines = split_lines(r.file("t.txt"));
    EXPECT_EQ(lines.size() > 24 ? lines[24] : "", kUnsavedPrompt) << c.name;
  }
}

// A disk too full for the set: the save fails as on a full host disk, and leaves the image as
// it was (no half file, no lost clusters).
TEST(ImageSave, AFullDiskFailsTheSaveAndKeepsTheImage) {
  REQUIRE_TOOLS();
  std::string image = make_temp_dir() + "/FULL.HDM";
  write_file(image, fresh_volume(containers()[0]));
  // 1221 clusters of 1024 bytes: the FONTS directory and the old set take 2, this all but 3.
  mput(image, "BIG.DAT", std::string(1216 * 1024, 'x'));
  std::string before = read_file(image);
  HeadlessRun r = save_into(image, "NEWSET");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 1);
  EXPECT_EQ(read_file(image), before);
  expect_clean(image, "full disk");
}

// Each host call of the save made to fail in turn, or to kill the program right there: the
// image ends old byte for byte or new and clean (a journal left by a kill is played back at
// the next start), never anything between, and no journal stays.
TEST(ImageSave, AFailureOrAKillAtAnyStepLeavesTheImageOldOrNew) {
  REQUIRE_TOOLS();
  for (const Container& c : {containers()[0], containers()[2]})
    for (bool kill : {false, true}) {
      int outcomes_old = 0;
      bool saved = false;
      for (int n = 1; n <= 40 && !saved; n++) {
        std::string what =
            c.name + (kill ? " killed at call " : " failed at call ") + std::to_string(n);
        std::string image = make_temp_dir() + "/" + c.name;
        write_file(image, c.wrap(fresh_volume(c)));
        std::string before = read_file(image);
        HeadlessRun r = save_into(image, "MYSET", n, kill);
        if (kill && r.status == 128 + SIGKILL) {
          HeadlessRun next = run_headless("", {"--drive", "A=" + image});  // the next start
          ASSERT_EQ(next.status, 0) << what << "\n" << next.err;
        } else {
          ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
          saved = beeps(r) == 0;
        }
        EXPECT_FALSE(exists(image + ".mikeron-journal")) << what;
        std::string after = read_file(image);
        if (after == before) {
          outcomes_old++;
          EXPECT_FALSE(saved) << what;
          continue;
        }
        std::string volume = volume_file(c, image);
        EXPECT_EQ(mtype(volume, "FONTS/MYSET.FNT").size(), 188u * 34) << what;
        expect_clean(volume, what);
      }
      EXPECT_TRUE(saved) << c.name << ": the save never succeeded";
      EXPECT_GE(outcomes_old, 9) << c.name
                                 << ": journal create, write, fsync, close, its directory's "
                                    "fsync, the image's pwrite and fsync, the unlink and fsync";
    }
}

// Another program holding the image's advisory lock: the save fails, the image is untouched.
TEST(ImageSave, AnImageLockedByAnotherProgramIsNotWritten) {
  REQUIRE_TOOLS();
  std::string image = make_temp_dir() + "/GAME.HDM";
  write_file(image, fresh_volume(containers()[0]));
  std::string before = read_file(image);
  int fd = open(image.c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  HeadlessRun r = save_into(image);
  close(fd);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 1);
  EXPECT_EQ(read_file(image), before);
}

// A journal beside the image at start is played back before anything is read; a torn one
// (the save was cut before the image was touched) is only removed.
TEST(ImageSave, AJournalFoundAtStartIsPlayedBackFirst) {
  REQUIRE_TOOLS();
  std::string image = make_temp_dir() + "/GAME.HDM";
  write_file(image, fresh_volume(containers()[0]));
  std::string old_image = read_file(image);
  HeadlessRun saved = save_into(image, "MYSET", 0);
  ASSERT_EQ(beeps(saved), 0);
  std::string new_image = read_file(image);
  ASSERT_NE(new_image, old_image);
  // The journal a save of old_image into new_image wrote just before step 3, made with a kill.
  for (int n = 1; n <= 12; n++) {
    write_file(image, old_image);
    HeadlessRun r = save_into(image, "MYSET", n, true);
    if (r.status != 128 + SIGKILL) break;
    if (!exists(image + ".mikeron-journal")) continue;
    std::string left = read_file(image);
    HeadlessRun next = run_headless(std::string(OPEN_FILE) + "text t.txt\n",
                                    {"--drive", "A=" + image, "--cwd", "A:\\FONTS"});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(read_file(image), old_image) << "killed at call " << n;
    EXPECT_FALSE(exists(image + ".mikeron-journal"));
  }
}

}  // namespace

namespace {

// What lies past a directory's end mark is no entry: a new file put in the end mark's slot
// moves the mark on, and an old entry beyond it never comes back to life (here one whose
// chain would leave the disk, which the next start would refuse).
TEST(ImageSave, ANewEntryKeepsWhatLiesPastTheDirectorysEndUnused) {
  REQUIRE_TOOLS();
  std::string image = make_temp_dir() + "/GAME.HDM";
  write_file(image, fresh_volume(containers()[0]));
  std::string bytes = read_file(image);
  size_t entry = bytes.find("MYSET   FNT");
  ASSERT_NE(entry, std::string::npos);
  std::string ghost = "GHOST   FNT" + std::string(15, '\0');
  ghost += std::string{char(0xF0), 0x0F, 0x10, 0, 0, 0};  // cluster 0xFF0, 16 bytes
  bytes.replace(entry + 64, 32, ghost);                   // one free slot after MYSET
  write_file(image, bytes);
  HeadlessRun r = save_into(image, "NEWSET");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 0);
  HeadlessRun next = run_headless(std::string(OPEN_FILE) + "text t.txt\n",
                                  {"--drive", "A=" + image, "--cwd", "A:\\FONTS"});
  ASSERT_EQ(next.status, 0) << next.err;
  std::string listing = next.file("t.txt");
  EXPECT_NE(listing.find("NEWSET"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("GHOST"), std::string::npos) << listing;
  EXPECT_EQ(mtype(image, "FONTS/NEWSET.FNT"), r.file("saved.cg"));
}

}  // namespace
