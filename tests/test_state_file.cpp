// SPDX-License-Identifier: MIT
// The state file of the user rows as a user meets it: reached through a symbolic link, left
// with temporaries by a killed run, damaged, or in a directory that cannot be written.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/cg.h"
#include "platform/machine.h"
#include "tests/fontfile_support.h"

namespace {

// Registers one dot under 0x7621 and records the user rows.
const char* const REGISTER_ONE_DOT =
    "click 360 120\nclick 416 72\nclick 112 152\nclick 296 72\ncg after.cg\n";

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string link_target(const std::string& path) {
  std::error_code ec;
  return std::filesystem::read_symlink(path, ec).string();
}

std::string with_dot_at_7621() {
  std::string p(32, '\0');
  p[0] = char(0x80);
  return cg_state({{0x7621, p}});
}

}  // namespace

// The link stays a link and the file it names is what is rewritten, in its own directory:
// whether it exists yet or not, however the link is written.
TEST(StateFileLink, TheLinkStaysAndItsTargetIsRewritten) {
  struct Case {
    const char* what;
    const char* link_to;  // where dir/run/state points, relative to dir/run or absolute
    const char* target;   // the file that must hold the state, relative to dir
    bool exists;          // the target holds a (blank) state before the run
  } cases[] = {
      {"absolute, existing", "ABS/keep/real", "keep/real", true},
      {"relative, existing", "../keep/real", "keep/real", true},
      {"dangling", "../keep/new", "keep/new", false},
      {"dangling, its directory missing", "../keep/sub/new", "keep/sub/new", false},
      {"a chain of two links", "second", "keep/real", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    std::filesystem::create_directories(dir + "/run");
    std::filesystem::create_directories(dir + "/keep");
    if (c.exists) write_file(dir + "/" + c.target, cg_state({}));
    std::string to = c.link_to;
    if (to.compare(0, 4, "ABS/") == 0) to = dir + "/" + to.substr(4);
    if (to == "second") {
      ASSERT_EQ(0, symlink("../keep/real", (dir + "/run/second").c_str()));
    }
    ASSERT_EQ(0, symlink(to.c_str(), (dir + "/run/state").c_str()));

    HeadlessRun r = run_headless(REGISTER_ONE_DOT, {"--cg-state", dir + "/run/state"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(with_dot_at_7621(), r.file("after.cg"));
    EXPECT_TRUE(is_link(dir + "/run/state"));
    EXPECT_EQ(to, link_target(dir + "/run/state"));
    EXPECT_EQ(with_dot_at_7621(), read_file(dir + "/" + c.target));
    // The temporary lived beside the target and is gone; the history lives beside the target.
    std::filesystem::path target(dir + "/" + c.target);
    std::string name = target.filename().string();
    EXPECT_EQ((std::vector<std::string>{name, name + ".history"}),
              entries(target.parent_path().string()));
  }
}

// A killed rewrite leaves its temporary beside the state file; the next run removes exactly
// those, and nothing that only looks like one.
TEST(StateFileTemporaries, OnlyOurOwnStaleTemporariesAreRemoved) {
  std::string dir = make_temp_dir(), st = dir + "/st";
  std::filesystem::create_directories(st + "/cg-state.tmpDIR123");  // a directory
  const char* stale[] = {"cg-state.tmpAbC123", "cg-state.tmp000000", "cg-state.tmpzzzzzz"};
  const char* kept[] = {
      "cg-state.tmpAbC12",  // five characters
      "cg-state.tmpAbC1234", "cg-state.tmpAbC12!", "cg-state.tmp",        "cg-state.TMPAbC123",
      "other.tmpAbC123",     "cg-statetmpAbC123",  "xcg-state.tmpAbC123",
  };
  for (const char* n : stale) write_file(st + "/" + n, "half a state");
  for (const char* n : kept) write_file(st + "/" + n, "a user's file");
  write_file(dir + "/outside", "outside");
  ASSERT_EQ(0, symlink("../outside", (st + "/cg-state.tmpLINK12").c_str()));
  // One that a rewrite running at this moment holds.
  write_file(st + "/cg-state.tmpBUSY12", "being written");
  int busy = open((st + "/cg-state.tmpBUSY12").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(0, flock(busy, LOCK_EX));

  HeadlessRun r = run_headless("state s.txt\n", {"--cg-state", st + "/cg-state"});
  close(busy);
  ASSERT_EQ(0, r.status) << r.err;
  std::vector<std::string> want(std::begin(kept), std::end(kept));
  want.push_back("cg-state.tmpBUSY12");
  want.push_back("cg-state.tmpDIR123");
  want.push_back("cg-state.tmpLINK12");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(want, entries(st));
  for (const char* n : kept) EXPECT_EQ("a user's file", read_file(st + "/" + n)) << n;
  EXPECT_EQ("outside", read_file(dir + "/outside"));
  EXPECT_TRUE(is_link(st + "/cg-state.tmpLINK12"));
}

// A rewrite after the clean-up still works and leaves only the state file.
TEST(StateFileTemporaries, TheRewriteAfterACleanUpLeavesOnlyTheStateFile) {
  std::string dir = make_temp_dir(), st = dir + "/st";
  std::filesystem::create_directories(st);
  write_file(st + "/cg-state.tmpq1W2e3", "half a state");
  HeadlessRun r = run_headless(REGISTER_ONE_DOT, {"--cg-state", st + "/cg-state"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ((std::vector<std::string>{"cg-state", "cg-state.history"}), entries(st));
  EXPECT_EQ(with_dot_at_7621(), read_file(st + "/cg-state"));
}

namespace {

struct PowerOn {
  int result;
  int status;
  std::string err;   // the message of a refused start
  std::string said;  // standard error
};

// Powers the machine on with the user's own state file (the window's default) or a named one.
PowerOn power_on(const std::string& state, bool user_default) {
  MachineOptions o;
  o.cg_state = state;
  o.cg_state_default = user_default;
  o.drives.push_back({'A', make_temp_dir()});
  PowerOn p;
  testing::internal::CaptureStderr();
  p.result = machine_power_on(o, &p.err, &p.status);
  p.said = testing::internal::GetCapturedStderr();
  return p;
}

std::string user_rows() {
  uint8_t d[CG_STATE_BYTES];
  cg_user_dump(d);
  return std::string(reinterpret_cast<char*>(d), sizeof d);
}

// Defines a code and lets the machine write the rows back, as the program's next poll does.
std::string define_and_poll() {
  uint8_t record[34] = {0x77, 0x7E, 0xFF, 0x01};
  cg_define_char(0x777E, record);
  testing::internal::CaptureStderr();
  machine_poll();
  machine_save_cg_state();
  return testing::internal::GetCapturedStderr();
}

// cg-state.damaged-YYYYMMDD-HHMMSS
bool is_aside_name(const std::string& n) {
  const std::string head = "cg-state.damaged-", digits = "dddddddd-dddddd";
  if (n.size() != head.size() + digits.size() || n.compare(0, head.size(), head) != 0) return false;
  for (size_t i = 0; i < digits.size(); i++) {
    char c = n[head.size() + i];
    if (digits[i] == 'd' ? !(c >= '0' && c <= '9') : c != '-') return false;
  }
  return true;
}

int lines(const std::string& s) {
  return int(std::count(s.begin(), s.end(), '\n'));
}

std::string damaged_cases_out_of_order() {
  std::string s = with_dot_at_7621();
  std::swap_ranges(s.begin(), s.begin() + 34, s.begin() + 34);
  return s;
}

}  // namespace

// The user's own state file, damaged, is kept aside byte for byte; the rows start blank, the
// user is told once, and a new state file is written when the rows change.
TEST(StateFileDamaged, TheUsersOwnFileIsSetAsideAndTheRowsStartBlank) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"too short", with_dot_at_7621().substr(0, 6000)},
      {"too long", with_dot_at_7621() + "x"},
      {"empty", ""},
      {"codes out of order", damaged_cases_out_of_order()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string st = make_temp_dir() + "/mikeron";
    std::filesystem::create_directories(st);
    write_file(st + "/cg-state", c.bytes);
    PowerOn p = power_on(st + "/cg-state", true);
    ASSERT_EQ(0, p.result) << p.err;
    EXPECT_EQ(cg_state({}), user_rows());
    EXPECT_EQ(1, lines(p.said)) << p.said;
    std::vector<std::string> names = entries(st);
    ASSERT_EQ(1u, names.size());
    EXPECT_TRUE(is_aside_name(names[0])) << names[0];
    EXPECT_NE(std::string::npos, p.said.find(st + "/" + names[0])) << p.said;
    EXPECT_NE(std::string::npos, p.said.find("blank")) << p.said;
    EXPECT_EQ(c.bytes, read_file(st + "/" + names[0]));

    EXPECT_EQ("", define_and_poll());
    EXPECT_EQ(user_rows(), read_file(st + "/cg-state"));
    EXPECT_EQ(c.bytes, read_file(st + "/" + names[0]));
  }
}

// Two damaged files in the same second: the second never replaces the first one set aside.
TEST(StateFileDamaged, ASecondDamagedFileNeverReplacesTheFirst) {
  std::string st = make_temp_dir();
  for (const char* bytes : {"first", "second"}) {
    write_file(st + "/cg-state", bytes);
    PowerOn p = power_on(st + "/cg-state", true);
    ASSERT_EQ(0, p.result) << p.err;
  }
  std::vector<std::string> names = entries(st);
  ASSERT_EQ(2u, names.size());
  std::set<std::string> kept;
  for (const std::string& n : names) kept.insert(read_file(st + "/" + n));
  EXPECT_EQ((std::set<std::string>{"first", "second"}), kept);
}

// A damaged file named on the command line refuses the start and is left as it is.
TEST(StateFileDamaged, ANamedDamagedFileStopsTheStartAndStaysAsItIs) {
  std::string dir = make_temp_dir(), st = dir + "/st";
  std::filesystem::create_directories(st);
  write_file(st + "/cg-state", "not a state");
  HeadlessRun r = run_headless("state s.txt\n", {"--cg-state", st + "/cg-state"});
  EXPECT_EQ(2, r.status);
  EXPECT_NE(std::string::npos, r.err.find(st + "/cg-state")) << r.err;
  EXPECT_EQ(std::vector<std::string>{"cg-state"}, entries(st));
  EXPECT_EQ("not a state", read_file(st + "/cg-state"));

  PowerOn p = power_on(st + "/cg-state", false);
  EXPECT_EQ(-1, p.result);
  EXPECT_EQ(2, p.status);
  EXPECT_EQ(std::vector<std::string>{"cg-state"}, entries(st));
}

// A state directory that cannot be made: one warning at the start, then the machine runs on
// without a state file and says nothing more when the rows change.
TEST(StateFileDirectory, AnUnusableDirectoryGivesOneWarningAndTheRunGoesOn) {
  for (bool user_default : {true, false}) {
    SCOPED_TRACE(user_default ? "the user's own" : "named by --cg-state");
    std::string dir = make_temp_dir();
    write_file(dir + "/state", "a file where the state directory should be");
    PowerOn p = power_on(dir + "/state/mikeron/cg-state", user_default);
    ASSERT_EQ(0, p.result) << p.err;
    EXPECT_EQ(1, lines(p.said)) << p.said;
    EXPECT_NE(std::string::npos, p.said.find(dir + "/state")) << p.said;
    EXPECT_EQ("", MachineCgStatePath);
    EXPECT_EQ("", define_and_poll());
    EXPECT_EQ("a file where the state directory should be", read_file(dir + "/state"));
  }
}

// The user's own state file that cannot be read (a directory stands there) is never replaced.
TEST(StateFileDirectory, AnUnreadableStateFileOfTheUserIsLeftAlone) {
  std::string st = make_temp_dir();
  std::filesystem::create_directories(st + "/cg-state/inside");
  PowerOn p = power_on(st + "/cg-state", true);
  ASSERT_EQ(0, p.result) << p.err;
  EXPECT_EQ(1, lines(p.said)) << p.said;
  EXPECT_EQ("", define_and_poll());
  EXPECT_TRUE(std::filesystem::is_directory(st + "/cg-state/inside"));
  EXPECT_EQ(std::vector<std::string>{"cg-state"}, entries(st));
}
