// SPDX-License-Identifier: MIT
// Drives and files of the machine over real temporary host directories.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "tests/support/headless.h"

namespace {

// A drive A: over a fresh host directory, with a second directory outside it.
class DosTest : public ::testing::Test {
 protected:
  std::string root, outside;

  void SetUp() override {
    dos_power_on();
    root = make_temp_dir();
    outside = make_temp_dir();
    std::string err;
    ASSERT_EQ(dos_map_drive('A', root, &err), 0) << err;
  }
  void TearDown() override {
    DosFailCall = 0;
    dos_power_on();
    chmod((root + "/ro").c_str(), 0755);
    std::string cmd = "rm -rf '" + root + "' '" + outside + "'";
    (void)!system(cmd.c_str());
  }
  void dir(const std::string& rel) { ASSERT_EQ(mkdir((root + "/" + rel).c_str(), 0755), 0); }
  void file(const std::string& rel, const std::string& bytes = "x") {
    write_file(root + "/" + rel, bytes);
  }
  bool host_exists(const std::string& abs) {
    struct stat st;
    return lstat(abs.c_str(), &st) == 0;
  }
  // Everything a file read through the machine yields, or "<fail>".
  std::string read_all(const char* path) {
    int h = dos_open(path);
    if (h < 0) return "<fail>";
    std::string s;
    char buf[7];
    int n;
    while ((n = dos_read(h, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(dos_close(h), 0);
    return s;
  }
  // Every name in a host directory, hidden ones included, in byte order.
  std::vector<std::string> host_names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (struct dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string current_dir() {
    char buf[80];
    return get_current_dir(buf, sizeof buf) == 0 ? std::string(buf) : "<fail>";
  }
  // "NAME attr" of every entry a search gives.
  std::vector<std::string> find_all(const char* pattern, int attr) {
    std::vector<std::string> out;
    DosFind f;
    for (int r = dos_find_first(pattern, attr, &f); r == 0; r = dos_find_next(&f)) {
      char line[32];
      std::snprintf(line, sizeof line, "%s %02X", f.name, f.attr);
      out.push_back(line);
      if (out.size() > 1000) break;
    }
    return out;
  }
};

using Strings = std::vector<std::string>;

TEST_F(DosTest, DriveMapAndHighestDrive) {
  dos_power_on();
  EXPECT_EQ(probe_last_drive(), 0x40);
  char buf[8] = "keep";
  EXPECT_EQ(get_current_dir(buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "keep");

  std::string err;
  EXPECT_EQ(dos_map_drive('C', root, &err), 0);
  EXPECT_EQ(probe_last_drive(), 'C');
  EXPECT_EQ(dos_map_drive('b', outside, &err), 0);
  EXPECT_EQ(probe_last_drive(), 'C');
  // With no current directory given, the machine starts in the lowest drive's root.
  EXPECT_EQ(current_dir(), "B:\\");

  file("plain");
  err.clear();
  EXPECT_EQ(dos_map_drive('D', root + "/plain", &err), -1);
  EXPECT_NE(err.find("not a directory"), std::string::npos) << err;
  err.clear();
  EXPECT_EQ(dos_map_drive('E', root + "/missing", &err), -1);
  EXPECT_NE(err.find("no such directory"), std::string::npos) << err;
  EXPECT_EQ(probe_last_drive(), 'C');

  // The drive keeps the canonical directory: a path through a link resolves the same files.
  ASSERT_EQ(symlink(root.c_str(), (outside + "/toroot").c_str()), 0);
  EXPECT_EQ(dos_map_drive('Z', outside + "/toroot/.", &err), 0);
  EXPECT_EQ(probe_last_drive(), 'Z');
  EXPECT_EQ(read_all("Z:\\PLAIN"), "x");
}

TEST_F(DosTest, ADriveOverTheHostRoot) {
  std::string err;
  ASSERT_EQ(dos_map_drive('Z', "/", &err), 0) << err;
  char tmp[PATH_MAX];
  ASSERT_NE(realpath("/tmp", tmp), nullptr);
  std::string host;
  EXPECT_EQ(dos_resolve("Z:\\TMP", false, &host), 0);
  EXPECT_EQ(host, tmp);
  EXPECT_EQ(dos_resolve("Z:\\TMP\\..", false, &host), 0);
  EXPECT_EQ(host, "/");
  EXPECT_EQ(dos_resolve("Z:\\..", false, &host), -1);
  Strings top = find_all("Z:\\*.", DOS_ATTR_DIRECTORY);
  ASSERT_FALSE(top.empty());
  EXPECT_NE(top[0], ". 10");  // no "." or ".." at a root
  EXPECT_NE(std::find(top.begin(), top.end(), "TMP 10"), top.end());
}

TEST_F(DosTest, CurrentDirectory) {
  dir("fonts");
  dir("fonts/sub");
  EXPECT_EQ(current_dir(), "A:\\");
  std::string err;
  ASSERT_EQ(dos_set_current("a:\\fonts\\sub", &err), 0) << err;
  EXPECT_EQ(current_dir(), "A:\\FONTS\\SUB");
  ASSERT_EQ(dos_set_current("A:\\FONTS\\SUB\\..\\.\\", &err), 0) << err;
  EXPECT_EQ(current_dir(), "A:\\FONTS");

  // The size counts the terminator; when it does not fit, nothing is written.
  const char* want = "A:\\FONTS";
  int need = int(std::strlen(want)) + 1;
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(get_current_dir(buf, need - 1), -1);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(get_current_dir(buf, need), 0);
  EXPECT_STREQ(buf, want);
  EXPECT_EQ(get_current_dir(buf, 3), -1);

  err.clear();
  EXPECT_EQ(dos_set_current("A:\\NOPE", &err), -1);
  EXPECT_NE(err.find("A:\\NOPE"), std::string::npos) << err;
  err.clear();
  EXPECT_EQ(dos_set_current("Q:\\", &err), -1);
  EXPECT_NE(err.find("not mapped"), std::string::npos) << err;
  file("fonts/myset.fnt");
  EXPECT_EQ(dos_set_current("A:\\FONTS\\MYSET.FNT", &err), -1);
  EXPECT_EQ(dos_set_current("A:\\..", &err), -1);
  EXPECT_EQ(current_dir(), "A:\\FONTS");
}

TEST_F(DosTest, OpensCaseInsensitivelyInEveryPathForm) {
  dir("fonts");
  file("fonts/myset.fnt", "pattern bytes");
  file("top.fnt", "top");
  for (const char* p : {"A:\\FONTS\\MYSET.FNT", "a:\\fonts\\myset.fnt", "A:\\Fonts\\MySet.Fnt",
                        "\\FONTS\\MYSET.FNT", "FONTS\\MYSET.FNT", "A:FONTS\\.\\MYSET.FNT"})
    EXPECT_EQ(read_all(p), "pattern bytes") << p;

  std::string err;
  ASSERT_EQ(dos_set_current("A:\\FONTS", &err), 0);
  for (const char* p : {"MYSET.FNT", "A:MYSET.FNT", "..\\FONTS\\MYSET.FNT", ".\\myset.fnt"})
    EXPECT_EQ(read_all(p), "pattern bytes") << p;
  EXPECT_EQ(read_all("..\\TOP.FNT"), "top");
  EXPECT_EQ(read_all("\\TOP.FNT"), "top");

  std::string host;
  ASSERT_EQ(dos_resolve("MYSET.FNT", false, &host), 0);
  EXPECT_EQ(host.substr(host.size() - 16), "/fonts/myset.fnt");
  EXPECT_EQ(read_all("MISSING.FNT"), "<fail>");
}

TEST_F(DosTest, SeveralHostNamesOfOneDosNameTakeTheFirstInByteOrder) {
  file("DUP.FNT", "upper");
  file("dup.fnt", "lower");
  EXPECT_EQ(read_all("dup.fnt"), "upper");
  EXPECT_EQ(find_all("*.FNT", 0), (Strings{"DUP.FNT 20"}));
}

TEST_F(DosTest, ShiftJisNamesKeepTheirSecondBytes) {
  // 表 is 0x95 0x5C: its second byte is a backslash, and must not split the path.
  const std::string hyo = "\x95\x5C";
  dir(hyo);
  file(hyo + "/" + hyo + ".fnt", "kanji");
  std::string path = "A:\\" + hyo + "\\" + hyo + ".FNT";
  EXPECT_EQ(read_all(path.c_str()), "kanji");
  EXPECT_EQ(find_all(("A:\\" + hyo + "\\*.FNT").c_str(), 0), (Strings{hyo + ".FNT 20"}));
  // A lower-case letter as a second byte (0x83 0x61, ア in Shift-JIS) is not upper-cased.
  file("\x83\x61.fnt", "a");
  EXPECT_EQ(read_all("\x83\x61.FNT"), "a");
  EXPECT_EQ(read_all("\x83\x41.FNT"), "<fail>");
}

TEST_F(DosTest, ALeadByteWithoutItsSecondByteIsNoName) {
  // 0x95 opens a Shift-JIS pair: at the end of a name it would take the backslash after it
  // for its second byte, so such a directory could be listed but never entered.
  dir("AB\x95");
  file("AB\x95/IN.FNT");
  file("CD\x95.FNT");
  EXPECT_EQ(find_all("A:\\*.", DOS_ATTR_DIRECTORY), Strings{});
  EXPECT_EQ(find_all("A:\\*.FNT", 0), Strings{});
  std::string err;
  EXPECT_EQ(dos_set_current("A:\\AB\x95", &err), -1);
  EXPECT_EQ(current_dir(), "A:\\");
  EXPECT_EQ(dos_open("A:\\CD\x95.FNT"), -1);
  EXPECT_EQ(dos_create("A:\\EF\x95.FNT"), -1);
  EXPECT_FALSE(host_exists(root + "/EF\x95.FNT"));
  std::string form;
  EXPECT_EQ(dos_pattern_form("AB\x95*.FNT", &form), -1);
}

TEST_F(DosTest, EveryWayOutOfADriveIsRefused) {
  write_file(outside + "/X", "secret");
  write_file(outside + "/OUT.FNT", "secret");
  dir("fonts");
  file("fonts/myset.fnt");
  file("X", "inside");
  ASSERT_EQ(symlink(outside.c_str(), (root + "/linkdir").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/OUT.FNT").c_str(), (root + "/linkfile.fnt").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/NEW.FNT").c_str(), (root + "/dangling.fnt").c_str()), 0);
  ASSERT_EQ(symlink("fonts", (root + "/inlink").c_str()), 0);

  struct Case {
    const char* path;
    const char* why;
  };
  const Case cases[] = {
      {"A:\\..\\X", ".. at the root"},
      {"..\\X", ".. at the current root"},
      {"A:\\FONTS\\..\\..\\X", ".. past the root"},
      {"A:\\LINKDIR\\X", "a link to a directory outside"},
      {"A:\\LINKDIR\\NEW.FNT", "a new file in a directory outside"},
      {"A:\\LINKFILE.FNT", "a link to a file outside"},
      {"A:\\DANGLING.FNT", "a link to a missing file outside"},
      {"A:\\TOOLONGNAME.FNT", "a name over 8 characters"},
      {"A:\\MYSET.FONT", "an extension over 3 characters"},
      {"A:\\MY.SET.FNT", "two dots"},
      {"A:\\MY SET.FNT", "a space"},
      {"A:\\MYSET.", "a dot without extension"},
      {"A:\\MY*.FNT", "a wildcard"},
      {"A:/FONTS/MYSET.FNT", "slashes"},
      {"A:\\FONTS/MYSET.FNT", "a slash"},
      {"A:\\\\FONTS\\MYSET.FNT", "an empty component"},
      {"A:\\CON", "a device name"},
      {"A:\\NUL.FNT", "a device name with an extension"},
      {"A:\\FONTS\\LPT1", "a printer"},
      {"Q:\\X", "a drive not mapped"},
      {"1:\\X", "not a drive letter"},
      {"", "an empty path"},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(dos_resolve(c.path, false, &host), -1) << c.why;
    EXPECT_EQ(dos_resolve(c.path, true, &host), -1) << c.why;
    EXPECT_EQ(dos_open(c.path), -1) << c.why;
    int h = dos_create(c.path);
    EXPECT_EQ(h, -1) << c.why;
    if (h >= 0) dos_close(h);
    EXPECT_EQ(dos_delete(c.path), -1) << c.why;
    EXPECT_EQ(dos_rename("A:\\X", c.path), -1) << c.why;
  }
  EXPECT_EQ(read_file(outside + "/X"), "secret");
  EXPECT_EQ(read_file(outside + "/OUT.FNT"), "secret");
  EXPECT_FALSE(host_exists(outside + "/NEW.FNT"));
  EXPECT_EQ(read_file(root + "/X"), "inside");

  std::string err;
  EXPECT_EQ(dos_set_current("A:\\LINKDIR", &err), -1);
  EXPECT_EQ(current_dir(), "A:\\");

  // A link that stays inside the drive is followed.
  EXPECT_EQ(read_all("A:\\INLINK\\MYSET.FNT"), "x");
  EXPECT_EQ(dos_set_current("A:\\INLINK", &err), 0) << err;
  EXPECT_EQ(current_dir(), "A:\\INLINK");
}

// A directory of the drive swapped back and forth with a link out of it while its files are
// written and read: the kernel resolves each name beneath the drive's root, so no write lands
// outside and no read sees an outside file, however the swaps fall.
TEST_F(DosTest, ADirectorySwappedForALinkOutNeverLetsANameOut) {
  dir("sub");
  file("sub/in.fnt", "inside");
  write_file(outside + "/in.fnt", "outside");
  ASSERT_EQ(symlink(outside.c_str(), (root + "/.swap").c_str()), 0);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    std::string a = root + "/sub", b = root + "/.swap";
    while (!stop) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  });
  int saved = 0, read_outside = 0;
  for (int i = 0; i < 3000; i++) {
    int h = dos_create("A:\\SUB\\NEW.FNT");
    if (h >= 0) saved += dos_write(h, "new", 3) == 3 && dos_close(h) == 0;
    h = dos_open("A:\\SUB\\IN.FNT");
    if (h < 0) continue;
    char buf[8] = {};
    read_outside += dos_read(h, buf, 7) == 7 && std::string(buf) == "outside";
    dos_close(h);
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(read_outside, 0);
  EXPECT_GT(saved, 0);
  EXPECT_EQ(host_names(outside), Strings{"in.fnt"});
  EXPECT_EQ(read_file(outside + "/in.fnt"), "outside");
}

// Links that stay inside the drive lead where they point, whether they climb out of their own
// directory or name their target by an absolute path; a create replaces the file a link leads
// to and leaves the link.
TEST_F(DosTest, LinksInsideTheDriveLeadWhereTheyPoint) {
  dir("fonts");
  dir("sets");
  file("sets/real.fnt", "real");
  ASSERT_EQ(symlink("../sets/real.fnt", (root + "/fonts/up.fnt").c_str()), 0);
  ASSERT_EQ(symlink((root + "/sets/real.fnt").c_str(), (root + "/fonts/abs.fnt").c_str()), 0);
  ASSERT_EQ(symlink((root + "/sets").c_str(), (root + "/absdir").c_str()), 0);
  ASSERT_EQ(symlink("../sets", (root + "/fonts/updir").c_str()), 0);
  for (const char* p : {"A:\\FONTS\\UP.FNT", "A:\\FONTS\\ABS.FNT", "A:\\ABSDIR\\REAL.FNT",
                        "A:\\FONTS\\UPDIR\\REAL.FNT"})
    EXPECT_EQ(read_all(p), "real") << p;
  EXPECT_EQ(find_all("A:\\FONTS\\*.*", DOS_ATTR_DIRECTORY),
            (Strings{". 10", ".. 10", "ABS.FNT 20", "UP.FNT 20", "UPDIR 10"}));
  EXPECT_EQ(find_all("A:\\*.", DOS_ATTR_DIRECTORY), (Strings{"ABSDIR 10", "FONTS 10", "SETS 10"}));

  for (const char* p : {"A:\\FONTS\\UP.FNT", "A:\\FONTS\\ABS.FNT"}) {
    int h = dos_create(p);
    ASSERT_GE(h, 0) << p;
    EXPECT_EQ(dos_write(h, p, 4), 4);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(read_file(root + "/sets/real.fnt"), std::string(p, 4)) << p;
  }
  struct stat st;
  EXPECT_EQ(lstat((root + "/fonts/up.fnt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(lstat((root + "/fonts/abs.fnt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A create writes aside: the old file stays whole until the close, a failed write leaves it
// as it was, and a read-only file is refused before anything is written.
TEST_F(DosTest, ACreateReplacesTheFileOnlyAtAGoodClose) {
  file("set.fnt", "old");
  int h = dos_create("A:\\SET.FNT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "new", 3), 3);
  EXPECT_EQ(read_file(root + "/set.fnt"), "old");
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(read_file(root + "/set.fnt"), "new");

  DosFailCall = 2;  // after the create, the write through at close
  h = dos_create("A:\\SET.FNT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "newer", 5), 5);
  EXPECT_EQ(dos_close(h), -1);
  EXPECT_EQ(read_file(root + "/set.fnt"), "new");

  // A write past the buffer fails at once, and the handle stays failed.
  h = dos_create("A:\\SET.FNT");
  ASSERT_GE(h, 0);
  std::string big(40000, 'x');
  DosFailCall = 1;
  EXPECT_EQ(dos_write(h, big.data(), int(big.size())), -1);
  EXPECT_EQ(dos_write(h, "x", 1), -1);
  EXPECT_EQ(dos_close(h), -1);
  EXPECT_EQ(read_file(root + "/set.fnt"), "new");

  chmod((root + "/set.fnt").c_str(), 0444);
  EXPECT_EQ(dos_create("A:\\SET.FNT"), -1);
  EXPECT_EQ(dos_delete("A:\\SET.FNT"), -1);
  EXPECT_EQ(read_file(root + "/set.fnt"), "new");
  DosFind f;
  ASSERT_EQ(dos_find_first("A:\\SET.FNT", 0, &f), 0);
  EXPECT_EQ(f.attr, DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
  EXPECT_EQ(host_names(root), Strings{"set.fnt"});
}

// Reads through the buffer give the bytes of the file whatever the sizes asked for.
TEST_F(DosTest, BufferedReadsAndWritesKeepEveryByte) {
  std::string bytes;
  for (int i = 0; i < 200000; i++) bytes += char(i * 7 + i / 251);
  int h = dos_create("A:\\BIG.FNT");
  ASSERT_GE(h, 0);
  for (size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 70001 + 1)
    ASSERT_EQ(dos_write(h, bytes.data() + at, int(std::min(step, bytes.size() - at))),
              int(std::min(step, bytes.size() - at)));
  ASSERT_EQ(dos_close(h), 0);
  EXPECT_EQ(read_file(root + "/BIG.FNT"), bytes);
  h = dos_open("A:\\BIG.FNT");
  ASSERT_GE(h, 0);
  std::string back;
  std::vector<char> buf(70001);
  for (size_t step = 34;; step = step * 5 % 70001 + 1) {
    int n = dos_read(h, buf.data(), int(step));
    ASSERT_GE(n, 0);
    if (n == 0) break;
    back.append(buf.data(), size_t(n));
  }
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(back, bytes);
}

TEST_F(DosTest, CreateWriteReadRenameDelete) {
  int h = dos_create("A:\\new.fnt");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "abc", 3), 3);
  EXPECT_EQ(dos_write(h, "\r\n\x1a", 3), 3);
  char four[4];
  EXPECT_EQ(dos_read(h, four, 4), -1);  // opened for writing only
  EXPECT_EQ(dos_close(h), 0);
  // A new file gets its DOS name in upper case; bytes go through untranslated.
  EXPECT_EQ(read_file(root + "/NEW.FNT"), "abc\r\n\x1a");
  struct stat st;
  ASSERT_EQ(stat((root + "/NEW.FNT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);  // 0644, less whatever the host's umask takes away
  EXPECT_NE(st.st_mode & 0200, 0u);

  h = dos_open("NEW.FNT");
  ASSERT_GE(h, 0);
  char buf[16];
  EXPECT_EQ(dos_read(h, buf, 4), 4);
  EXPECT_EQ(dos_read(h, buf, 16), 2);  // short at the end
  EXPECT_EQ(dos_read(h, buf, 16), 0);
  EXPECT_EQ(dos_write(h, "x", 1), -1);  // opened for reading only
  EXPECT_EQ(dos_close(h), 0);

  // Creating an existing file empties it under its own host name.
  file("old.fnt", "old contents");
  h = dos_create("OLD.FNT");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(read_file(root + "/old.fnt"), "");
  EXPECT_FALSE(host_exists(root + "/OLD.FNT"));

  // Rename replaces the target, which keeps its host name.
  file("old.fnt", "old contents");
  EXPECT_EQ(dos_rename("A:\\NEW.FNT", "A:\\OLD.FNT"), 0);
  EXPECT_EQ(read_file(root + "/old.fnt"), "abc\r\n\x1a");
  EXPECT_FALSE(host_exists(root + "/NEW.FNT"));
  EXPECT_EQ(dos_rename("A:\\NEW.FNT", "A:\\X.FNT"), -1);
  EXPECT_EQ(dos_rename("A:\\OLD.FNT", "A:\\RENAMED.FNT"), 0);
  EXPECT_EQ(read_all("renamed.fnt"), "abc\r\n\x1a");

  EXPECT_EQ(dos_delete("A:\\renamed.fnt"), 0);
  EXPECT_FALSE(host_exists(root + "/RENAMED.FNT"));
  EXPECT_EQ(dos_delete("A:\\RENAMED.FNT"), -1);
}

// The drive is its directory's path: a directory made again under that path while the machine
// runs takes the next file, and a link put in its place never leads a file out of the drive.
TEST_F(DosTest, ADriveDirectoryMadeAgainTakesTheNextFile) {
  auto save = [](const char* path) {
    int h = dos_create(path);
    if (h < 0) return -1;
    return dos_write(h, "new", 3) == 3 && dos_close(h) == 0 ? 0 : -1;
  };
  file("OLD.FNT", "old");
  ASSERT_EQ(rename(root.c_str(), (outside + "/was").c_str()), 0);
  dir("");
  ASSERT_EQ(save("A:\\MYSET.FNT"), 0);
  EXPECT_EQ(read_file(root + "/MYSET.FNT"), "new");
  EXPECT_EQ(host_names(outside + "/was"), Strings({"OLD.FNT"}));
  EXPECT_EQ(read_all("A:\\OLD.FNT"), "<fail>");

  // A link in the directory's place: the drive stays where it was, and nothing goes out.
  ASSERT_EQ(rename(root.c_str(), (outside + "/again").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/was").c_str(), root.c_str()), 0);
  ASSERT_EQ(save("A:\\LINKED.FNT"), 0);
  EXPECT_EQ(host_names(outside + "/was"), Strings({"OLD.FNT"}));
  EXPECT_EQ(host_names(outside + "/again"), Strings({"LINKED.FNT", "MYSET.FNT"}));
  ASSERT_EQ(unlink(root.c_str()), 0);
}

TEST_F(DosTest, DirectoriesAreNotFiles) {
  dir("fonts");
  dir("pack.fnt");
  file("a.fnt");
  EXPECT_EQ(dos_open("A:\\FONTS"), -1);
  EXPECT_EQ(dos_open("A:\\FONTS\\"), -1);
  EXPECT_EQ(dos_create("A:\\FONTS\\"), -1);
  EXPECT_EQ(dos_create("A:\\PACK.FNT"), -1);
  EXPECT_EQ(dos_delete("A:\\FONTS"), -1);
  EXPECT_EQ(dos_rename("A:\\A.FNT", "A:\\PACK.FNT"), -1);
  EXPECT_TRUE(host_exists(root + "/a.fnt"));
  // A FIFO would block a reader forever; it is no file either.
  ASSERT_EQ(mkfifo((root + "/pipe.fnt").c_str(), 0644), 0);
  EXPECT_EQ(dos_open("A:\\PIPE.FNT"), -1);
  EXPECT_EQ(dos_create("A:\\PIPE.FNT"), -1);
}

TEST_F(DosTest, RenameStaysOnItsDrive) {
  std::string err;
  ASSERT_EQ(dos_map_drive('B', outside, &err), 0);
  file("a.fnt", "a");
  EXPECT_EQ(dos_rename("A:\\A.FNT", "B:\\A.FNT"), -1);
  EXPECT_TRUE(host_exists(root + "/a.fnt"));
  EXPECT_FALSE(host_exists(outside + "/A.FNT"));
}

TEST_F(DosTest, HandleTableAndBadHandles) {
  file("a.fnt", "a");
  std::vector<int> handles;
  for (int i = 0; i < 16; i++) {
    int h = dos_open("A.FNT");
    ASSERT_GE(h, 0) << i;
    handles.push_back(h);
  }
  EXPECT_EQ(dos_open("A.FNT"), -1);
  // A full table refuses a create before it empties anything.
  EXPECT_EQ(dos_create("A.FNT"), -1);
  EXPECT_EQ(read_file(root + "/a.fnt"), "a");
  EXPECT_EQ(dos_close(handles.back()), 0);
  int h = dos_open("A.FNT");
  EXPECT_GE(h, 0);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_close(h), -1);  // already closed

  char c;
  for (int bad : {-1, 0, 1, 4, 21, 1000, h}) {
    EXPECT_EQ(dos_read(bad, &c, 1), -1) << bad;
    EXPECT_EQ(dos_write(bad, &c, 1), -1) << bad;
    EXPECT_EQ(dos_close(bad), -1) << bad;
  }
  EXPECT_EQ(dos_read(handles[0], &c, -1), -1);
  dos_power_on();  // closes what is left
  EXPECT_EQ(dos_close(handles[0]), -1);
}

// A drive with a little of everything: sub-directories, font files, other files, names DOS
// cannot show, links out, a read-only directory and file.
class DosFindTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    for (const char* d : {"zeta", "fonts", "SUB.DIR", "pack.fnt", "long_directory", "ro"}) dir(d);
    dir("fonts/inner");
    for (const char* f : {"other.FNT", "myset.fnt", "readme.txt", "noext", "toolongname.fnt",
                          "my set.fnt", ".hidden", "a.b.fnt", "fonts/in.fnt", "ro.fnt"})
      file(f);
    chmod((root + "/ro").c_str(), 0555);
    chmod((root + "/ro.fnt").c_str(), 0444);
    write_file(outside + "/out.fnt", "secret");
    ASSERT_EQ(symlink(outside.c_str(), (root + "/outdir").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/out.fnt").c_str(), (root + "/outfile.fnt").c_str()), 0);
    ASSERT_EQ(symlink("myset.fnt", (root + "/inlink.fnt").c_str()), 0);
    ASSERT_EQ(mkfifo((root + "/pipe.fnt").c_str(), 0644), 0);
  }
};

TEST_F(DosFindTest, DirectoriesAtTheRoot) {
  // No "." or ".." at a root; SUB.DIR has an extension; names DOS cannot show are left out.
  EXPECT_EQ(find_all("A:\\*.", DOS_ATTR_DIRECTORY),
            (Strings{"FONTS 10", "NOEXT 20", "RO 11", "ZETA 10"}));
  EXPECT_EQ(find_all("A:\\*.", 0), (Strings{"NOEXT 20"}));
}

TEST_F(DosFindTest, DirectoriesBelowARoot) {
  EXPECT_EQ(find_all("A:\\FONTS\\*.", DOS_ATTR_DIRECTORY), (Strings{". 10", ".. 10", "INNER 10"}));
  EXPECT_EQ(find_all("A:\\FONTS\\*.FNT", DOS_ATTR_DIRECTORY), (Strings{"IN.FNT 20"}));
  std::string err;
  ASSERT_EQ(dos_set_current("A:\\FONTS\\INNER", &err), 0);
  EXPECT_EQ(find_all("*.", DOS_ATTR_DIRECTORY), (Strings{". 10", ".. 10"}));
  EXPECT_EQ(find_all("*.", 0), Strings{});
}

TEST_F(DosFindTest, FontFiles) {
  EXPECT_EQ(find_all("A:\\*.FNT", 0),
            (Strings{"INLINK.FNT 20", "MYSET.FNT 20", "OTHER.FNT 20", "RO.FNT 21"}));
  EXPECT_EQ(find_all("a:\\*.fnt", DOS_ATTR_DIRECTORY),
            (Strings{"INLINK.FNT 20", "MYSET.FNT 20", "OTHER.FNT 20", "PACK.FNT 10", "RO.FNT 21"}));
  EXPECT_EQ(find_all("\\*.TXT", 0), (Strings{"README.TXT 20"}));
  EXPECT_EQ(find_all("A:\\*.XYZ", 0), Strings{});
  EXPECT_EQ(find_all("A:\\NOPE\\*.FNT", 0), Strings{});
  EXPECT_EQ(find_all("A:\\..\\*.FNT", 0), Strings{});
  EXPECT_EQ(find_all("A:\\OUTDIR\\*.FNT", 0), Strings{});
}

TEST(DosPattern, MatchesAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.", "MYSET", true},
      {"*.", "MYSET.FNT", false},
      {"*.", ".", true},
      {"*.", "..", true},
      {"*.FNT", "MYSET.FNT", true},
      {"*.FNT", "MYSET.FN", false},
      {"*.FNT", "..", false},
      {"*.fnt", "A.FNT", true},
      {"*.*", "A", true},
      {"*.*", "ABCDEFGH.XYZ", true},
      {"*", "A", true},
      {"*", "A.B", false},
      {"M?SET.*", "MYSET.TXT", true},
      {"M?SET.*", "MSET.TXT", false},
      {"MY*X.FNT", "MYSET.FNT", true},
      {"????.FNT", "ABC.FNT", true},
      {"????.FNT", "ABCDE.FNT", false},
      {"*.F?", "A.F", true},
  };
  for (const Case& c : cases) {
    std::string form;
    ASSERT_EQ(dos_pattern_form(c.pattern, &form), 0) << c.pattern;
    EXPECT_EQ(dos_pattern_match(form, dos_fcb_form(c.name)), c.match) << c.pattern << " " << c.name;
  }
  std::string form;
  for (const char* bad : {"", ".FNT", "*.FNT.X", "*.FONT", "ABCDEFGHI.*", "A B.*", "A/B"})
    EXPECT_EQ(dos_pattern_form(bad, &form), -1) << bad;
}

TEST_F(DosFindTest, SearchesRunSideBySideAndAnAbandonedOneMakesRoom) {
  DosFind a, b;
  ASSERT_EQ(dos_find_first("A:\\*.FNT", 0, &a), 0);
  ASSERT_EQ(dos_find_first("A:\\*.", DOS_ATTR_DIRECTORY, &b), 0);
  EXPECT_STREQ(a.name, "INLINK.FNT");
  EXPECT_STREQ(b.name, "FONTS");
  ASSERT_EQ(dos_find_next(&a), 0);
  EXPECT_STREQ(a.name, "MYSET.FNT");
  ASSERT_EQ(dos_find_next(&b), 0);
  EXPECT_STREQ(b.name, "NOEXT");

  // Many searches left unfinished: new ones still work, and the oldest (a) can no longer go
  // on; it ends rather than continue another search's entries.
  std::vector<DosFind> left(12);
  for (DosFind& f : left) {
    ASSERT_EQ(dos_find_first("A:\\FONTS\\*.", DOS_ATTR_DIRECTORY, &f), 0);
    EXPECT_STREQ(f.name, ".");
  }
  EXPECT_EQ(dos_find_next(&a), -1);
  EXPECT_EQ(dos_find_next(&a), -1);
  ASSERT_EQ(dos_find_next(&left.back()), 0);
  EXPECT_STREQ(left.back().name, "..");

  // A search with a single entry, and the end of an exhausted one.
  DosFind one;
  ASSERT_EQ(dos_find_first("A:\\README.TXT", 0, &one), 0);
  EXPECT_STREQ(one.name, "README.TXT");
  EXPECT_EQ(dos_find_next(&one), -1);
}

// The machine refuses a drive or a current directory it cannot give, before the program runs.
TEST(DosMachine, BadDriveOptionsStopTheStart) {
  std::string d = make_temp_dir();
  write_file(d + "/plain", "x");
  HeadlessRun r = run_headless("", {"--drive", "A=" + d + "/plain"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a directory"), std::string::npos) << r.err;
  r = run_headless("", {"--drive", "A=" + d, "--cwd", "A:\\NOPE"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("A:\\NOPE"), std::string::npos) << r.err;
  r = run_headless("", {"--cwd", "C:\\"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not mapped"), std::string::npos) << r.err;
}

}  // namespace
