// SPDX-License-Identifier: MIT
// 書込 never loses or exposes a set: read-only sets, modes, files of the user beside the set,
// links in the drive, a failure at any host call along the save, and a huge file to load.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "tests/editor_session.h"
#include "tests/fontfile_support.h"

namespace {

const std::string kOld = font_record(0x7630, test_pattern(0x7630, 1));

// Every user code defined: the saved file is then the `cg` output itself, byte for byte.
std::map<uint16_t, std::string> full_set() {
  std::map<uint16_t, std::string> set;
  for (int i = 0; i < 188; i++) set[user_code(i)] = test_pattern(user_code(i));
  return set;
}

// A session with a full set and drive A over dir at A:\FONTS, where MYSET is named on the
// command line (and so loaded): a dot registered, then 書込, the set dumped to saved.cg, and
// 終了, which asks first while the changes are unsaved.
// With fail_call n > 0 the build with the drive's fault hook runs, failing the n-th host call.
HeadlessRun save_and_quit(const std::string& dir, int fail_call = 0) {
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/start.cg", cg_state(full_set()));
  std::string script = kRegisterDot + OPEN_FILE + SAVE + "cg saved.cg\n" + QUIT + "text t.txt\n";
  std::vector<std::string> args = {"--headless", dir + "/.script"};
  for (auto& a : drive_a(dir, "A:\\FONTS", {"--cg-state", dir + "/start.cg", "MYSET"}))
    args.push_back(a);
  write_file(dir + "/.script", script);
  if (fail_call == 0) return run_mikeron(args, dir);
  return run_program(MIKERON_FAULTS_BIN, args, dir,
                     {"MIKERON_FAIL_CALL=" + std::to_string(fail_call)});
}

std::string prompt_line(const HeadlessRun& r) {
  auto lines = split_lines(r.file("t.txt"));
  return lines.size() > 24 ? lines[24] : std::string();
}

// Every name in a host directory, hidden ones included.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A failed save: a bell, the old file as it was, nothing else left, the prompt at 終了.
void expect_failed_save(const HeadlessRun& r, const std::string& dir, const std::string& why) {
  EXPECT_EQ(beeps(r), 1) << why << "\n" << r.out << r.err;
  EXPECT_EQ(read_file(dir + "/FONTS/MYSET.FNT"), kOld) << why;
  EXPECT_EQ(names_in(dir + "/FONTS"), std::set<std::string>{"MYSET.FNT"}) << why;
  EXPECT_EQ(prompt_line(r), kUnsavedPrompt) << why;
}

// The superuser may write any file, so the set's read-only bits are what must stop the save.
TEST(SafeSave, AReadOnlySetIsNotReplaced) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/FONTS/MYSET.FNT", kOld);
  chmod((dir + "/FONTS/MYSET.FNT").c_str(), 0444);
  HeadlessRun r = save_and_quit(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  expect_failed_save(r, dir, "read-only");
  EXPECT_EQ(mode_of(dir + "/FONTS/MYSET.FNT") & 07777, 0444u);
}

// The owner of a read-only set, not the superuser, is refused the same way.
TEST(SafeSave, AReadOnlySetIsNotReplacedForItsOwnerEither) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs the superuser and setpriv to run the editor as nobody";
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  write_file(dir + "/FONTS/MYSET.FNT", kOld);
  write_file(dir + "/start.cg", cg_state(full_set()));
  write_file(dir + "/.script",
             kRegisterDot + OPEN_FILE + SAVE + "cg saved.cg\n" + QUIT + "text t.txt\n");
  chmod(dir.c_str(), 0755);
  for (const char* p : {"", "/FONTS", "/FONTS/MYSET.FNT", "/start.cg", "/.script"})
    ASSERT_EQ(chown((dir + p).c_str(), 65534, 65534), 0) << p;
  chmod((dir + "/FONTS/MYSET.FNT").c_str(), 0444);
  std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                   MIKERON_BIN,     "--headless",    dir + "/.script"};
  for (auto& a : drive_a(dir, "A:\\FONTS", {"--cg-state", dir + "/start.cg", "MYSET"}))
    args.push_back(a);
  HeadlessRun r = run_program("/usr/bin/setpriv", args, dir, {"XDG_CACHE_HOME=" + dir + "/cache"});
  ASSERT_EQ(r.status, 0) << r.err;
  expect_failed_save(r, dir, "read-only, saved by its owner");
}

// A replaced set keeps its mode; a new one gets the mode the umask leaves.
TEST(SafeSave, TheSetKeepsItsModeAndANewOneFollowsTheUmask) {
  struct Case {
    int old_mode;  // -1: no file yet
    mode_t umask;
    mode_t expected;
  };
  for (Case c : {Case{0600, 022, 0600}, Case{0640, 077, 0640}, Case{0664, 022, 0664},
                 Case{-1, 022, 0644}, Case{-1, 027, 0640}, Case{-1, 077, 0600}}) {
    std::string dir = make_temp_dir();
    mkdir((dir + "/FONTS").c_str(), 0755);
    std::string set = dir + "/FONTS/MYSET.FNT";
    if (c.old_mode >= 0) {
      write_file(set, kOld);
      chmod(set.c_str(), mode_t(c.old_mode));
    }
    mode_t before = umask(c.umask);
    HeadlessRun r = save_and_quit(dir);
    umask(before);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(beeps(r), 0) << r.out;
    EXPECT_EQ(read_file(set), r.file("saved.cg"));
    EXPECT_EQ(mode_of(set), S_IFREG | c.expected)
        << std::oct << "old " << c.old_mode << " umask " << c.umask;
  }
}

// The new set is written aside under a name no DOS name can take: a file of the user called
// MYSET.$$$, or a fresh one shaped like that hidden name (another save may be under way), is
// never touched. What a save cut short by a kill left a while ago, of that very shape, goes.
TEST(SafeSave, FilesBesideTheSetAreLeftAlone) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  const std::map<std::string, std::string> beside = {{"MYSET.$$$", "notes"},
                                                     {".MYSET.FNT.tmp-AAAAAA", "fresh"},
                                                     {".MYSET.FNT.tmp-AAAAAAA", "old, longer"},
                                                     {".OTHER.FNT.tmp-BBBBBB", "old, other"},
                                                     {"myset.bak", "old"}};
  for (auto& [name, bytes] : beside) write_file(dir + "/FONTS/" + name, bytes);
  write_file(dir + "/FONTS/.MYSET.FNT.tmp-Cut0ff", "cut short");
  write_file(dir + "/FONTS/MYSET.FNT", kOld);
  struct timespec old_times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const char* name :
       {".MYSET.FNT.tmp-AAAAAAA", ".OTHER.FNT.tmp-BBBBBB", "myset.bak", ".MYSET.FNT.tmp-Cut0ff"})
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/FONTS/" + name).c_str(), old_times, 0), 0) << name;
  HeadlessRun r = save_and_quit(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(beeps(r), 0);
  EXPECT_EQ(read_file(dir + "/FONTS/MYSET.FNT"), r.file("saved.cg"));
  std::set<std::string> left = {"MYSET.FNT"};
  for (auto& [name, bytes] : beside) {
    EXPECT_EQ(read_file(dir + "/FONTS/" + name), bytes) << name;
    left.insert(name);
  }
  EXPECT_EQ(names_in(dir + "/FONTS"), left);
}

// A set that is a link inside the drive is saved into the file the link leads to, which keeps
// its mode, and the link stays a link.
TEST(SafeSave, ASetThatIsALinkInsideTheDriveIsSavedThroughIt) {
  for (bool absolute : {false, true}) {
    std::string dir = make_temp_dir();
    mkdir((dir + "/FONTS").c_str(), 0755);
    mkdir((dir + "/SETS").c_str(), 0755);
    write_file(dir + "/SETS/REAL.FNT", kOld);
    chmod((dir + "/SETS/REAL.FNT").c_str(), 0600);
    std::string target = absolute ? dir + "/SETS/REAL.FNT" : "../SETS/REAL.FNT";
    ASSERT_EQ(symlink(target.c_str(), (dir + "/FONTS/MYSET.FNT").c_str()), 0);
    HeadlessRun r = save_and_quit(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(beeps(r), 0) << absolute;
    EXPECT_TRUE(S_ISLNK(mode_of(dir + "/FONTS/MYSET.FNT"))) << absolute;
    EXPECT_EQ(read_file(dir + "/SETS/REAL.FNT"), r.file("saved.cg")) << absolute;
    EXPECT_EQ(mode_of(dir + "/SETS/REAL.FNT"), S_IFREG | 0600) << absolute;
    EXPECT_EQ(names_in(dir + "/SETS"), std::set<std::string>{"REAL.FNT"}) << absolute;
  }
}

// Each host call of the save made to fail in turn (create, write, fsync, close, rename, the
// directory's fsync): the old set stays byte for byte, no new file is left beside it, the
// save beeps and the changes still count as unsaved. The first n that fails nothing saves.
TEST(SafeSave, AFailureAtAnyHostCallKeepsTheOldSet) {
  int failures = 0;
  for (int n = 1; n <= 40; n++) {
    std::string dir = make_temp_dir();
    mkdir((dir + "/FONTS").c_str(), 0755);
    write_file(dir + "/FONTS/MYSET.FNT", kOld);
    HeadlessRun r = save_and_quit(dir, n);
    ASSERT_EQ(r.status, 0) << r.err;
    if (beeps(r) == 0) {  // every call of the save came before the n-th
      EXPECT_EQ(read_file(dir + "/FONTS/MYSET.FNT"), r.file("saved.cg"));
      EXPECT_EQ(names_in(dir + "/FONTS"), std::set<std::string>{"MYSET.FNT"});
      EXPECT_NE(r.out.find("exit 0"), std::string::npos) << "saved, so 終了 ends at once";
      break;
    }
    failures++;
    expect_failed_save(r, dir, "host call " + std::to_string(n) + " failed");
  }
  EXPECT_GE(failures, 6) << "create, write, fsync, close, rename and the directory's fsync";
  EXPECT_LT(failures, 40) << "the save never succeeded";
}

// A huge file (1 GB of records of no user code, then one that is) loads in large blocks: the
// machine sees the program poll again well before it would report it stalled.
TEST(SafeSave, AHugeFileLoadsWithoutStalling) {
  std::string dir = make_temp_dir();
  mkdir((dir + "/FONTS").c_str(), 0755);
  const off_t records = (off_t(1) << 30) / 34;
  std::string set = dir + "/FONTS/HUGE.FNT";
  write_file(set, "");
  ASSERT_EQ(truncate(set.c_str(), records * 34), 0);
  FILE* f = std::fopen(set.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fwrite(kOld.data(), 1, kOld.size(), f);
  std::fclose(f);
  HeadlessRun r = run_headless("cg after.cg\n", drive_a(dir, "A:\\FONTS", {"HUGE"}), dir);
  unlink(set.c_str());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("stalled"), std::string::npos);
  EXPECT_EQ(cg_summary(r.file("after.cg")),
            cg_summary(cg_state({{0x7630, test_pattern(0x7630, 1)}})));
}

}  // namespace
