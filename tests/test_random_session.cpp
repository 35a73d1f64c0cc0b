// SPDX-License-Identifier: MIT
// Seeded random sessions, one after another on the same drives and state file: the program
// never crashes or stalls, nothing outside the drives changes, every font file it leaves is a
// whole set, no temporary is left behind, and the state file stays one the next run can load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "tests/fontfile_support.h"
#include "tests/support/random_session.h"

namespace fs = std::filesystem;

namespace {

// Every entry below root: its kind and its bytes (a link: where it points).
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> m;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    std::string rel = it->path().lexically_relative(root).string();
    if (it->is_symlink())
      m[rel] = "link " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      m[rel] = "dir";
    else
      m[rel] = "file " + read_file(it->path().string());
  }
  return m;
}

// What a save writes: whole 34-byte records of user codes, in ascending order.
std::string set_fault(const std::string& bytes) {
  if (bytes.size() % 34) return std::to_string(bytes.size()) + " bytes, not whole records";
  int last = 0;
  for (size_t at = 0; at < bytes.size(); at += 34) {
    int code = uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]);
    if (code <= last || code < 0x7621 || code > 0x777E || (code & 0xFF) < 0x21 ||
        (code & 0xFF) > 0x7E)
      return "record " + std::to_string(at / 34) + " holds code " + std::to_string(code);
    last = code;
  }
  return "";
}

}  // namespace

TEST(RandomSession, SeededSessionsLoseNothingAndLeaveNothingBehind) {
  std::string dir = make_temp_dir();
  for (const char* d : {"/A/FONTS", "/A/\x90\x7D\x95\x5C", "/B", "/outside", "/st", "/run"})
    fs::create_directories(dir + d);
  write_file(dir + "/A/MYSET.FNT",
             font_record(0x7621, test_pattern(0x7621)) + font_record(0x7750, test_pattern(1)));
  write_file(dir + "/A/FONTS/OLD.FNT", font_record(0x777E, test_pattern(0x777E)));
  write_file(dir + "/A/NOTES.TXT", "the user's notes");
  write_file(dir + "/outside/OUT.FNT", font_record(0x7622, test_pattern(2)));
  // Ways out of the drive that must stay shut.
  ASSERT_EQ(0, symlink("../outside", (dir + "/A/OUTDIR").c_str()));
  ASSERT_EQ(0, symlink("../outside/OUT.FNT", (dir + "/A/OUT.FNT").c_str()));
  std::map<std::string, std::string> outside = snapshot(dir + "/outside");
  std::vector<std::string> args = {
      "--drive", "A=" + dir + "/A", "--drive",           "B=" + dir + "/B", "--cwd",
      "A:\\",    "--cg-state",      dir + "/st/cg-state"};

  for (uint64_t seed = 1; seed <= 8; seed++) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    HeadlessRun r = run_headless(random_session(seed, 4000), args, dir + "/run");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    EXPECT_TRUE(last == "end of script\n" || last == "exit 0\n") << last;

    EXPECT_EQ(outside, snapshot(dir + "/outside"));
    EXPECT_EQ("the user's notes", read_file(dir + "/A/NOTES.TXT"));
    EXPECT_EQ("link ../outside", snapshot(dir + "/A")["OUTDIR"]);
    for (const char* drive : {"/A", "/B"}) {
      for (const auto& [name, what] : snapshot(dir + drive)) {
        std::string file = fs::path(name).filename().string();
        EXPECT_NE('.', file[0]) << "a temporary left: " << name;
        EXPECT_EQ(std::string::npos, file.find("$$$")) << "a temporary left: " << name;
        bool font = file.size() > 4 && file.compare(file.size() - 4, 4, ".FNT") == 0;
        if (font && what.compare(0, 5, "file ") == 0) {
          EXPECT_EQ("", set_fault(what.substr(5))) << name;
        }
      }
    }
    for (const auto& e : fs::directory_iterator(dir + "/st")) {
      std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "cg-state" || name == "cg-state.history")
          << name << " beside the state file";
    }
  }
  // The state left by the last session loads.
  HeadlessRun r = run_headless("cg end.cg\n", args, dir + "/run");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(read_file(dir + "/st/cg-state"), r.file("end.cg"));
}
