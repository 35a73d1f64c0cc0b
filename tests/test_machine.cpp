// SPDX-License-Identifier: MIT
// The machine as a whole: the user rows written back at the first poll after they changed, and
// the outputs that still run when the program ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/cg.h"
#include "platform/machine.h"
#include "tests/support/headless.h"

static std::string pattern_of(const std::string& cg, int index) {
  return cg.substr(34 * index + 2, 32);
}

TEST(Machine, UserRowsAreWrittenBackOnceAtTheNextPoll) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/state/cg-state";
  MachineOptions o;
  o.cg_state = path;
  o.drives.push_back({'A', dir});
  std::string err;
  int status;
  ASSERT_EQ(0, machine_power_on(o, &err, &status)) << err;
  machine_poll();
  struct stat st;
  EXPECT_NE(0, stat(path.c_str(), &st)) << "nothing changed, nothing written";

  uint8_t record[34] = {0x76, 0x21};
  for (int i = 2; i < 34; i++) record[i] = uint8_t(i);
  // Many definitions between two polls are one change of state: the file is not written yet.
  for (int code = 0x7621; code <= 0x767E; code++) cg_define_char(uint16_t(code), record);
  EXPECT_NE(0, stat(path.c_str(), &st));
  machine_poll();
  ASSERT_EQ(0, stat(path.c_str(), &st));
  std::string saved = read_file(path);
  ASSERT_EQ(size_t(CG_STATE_BYTES), saved.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record) + 2, 32), pattern_of(saved, 93));
  EXPECT_EQ(std::string(32, '\0'), pattern_of(saved, 94));

  // No change: the next poll leaves the file alone.
  ino_t inode = st.st_ino;
  machine_poll();
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(inode, st.st_ino);
}

TEST(Machine, OutputsAfterTheLastInputStillRunWhenTheProgramEnds) {
  // Without a mouse the program ends before its first poll: the outputs before the first input
  // command run, those after it do not.
  HeadlessRun r = run_headless("text before.txt\nmove 1 1\ntext after.txt\n", {"--no-mouse"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("exit 1\n", r.out);
  EXPECT_NE(std::string::npos, r.file("before.txt").find("マウスが使えません。"));
  EXPECT_EQ("", r.file("after.txt"));
}

TEST(Machine, TheEndOfTheScriptEndsTheRunWithZero) {
  HeadlessRun r = run_headless("move 5 5\nstate s.txt\n");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("end of script\n", r.out);
  EXPECT_NE(std::string::npos, r.file("s.txt").find("pointer: 5 5 shown"));
}

// A run that ends before its first poll still leaves the user rows in the state file: here the
// font file loaded at start-up, then no mouse.
TEST(Machine, TheEndOfTheProgramWritesTheUserRows) {
  std::string dir = make_temp_dir();
  std::string record = std::string("\x76\x22", 2);
  for (int i = 0; i < 32; i++) record += char(0x80 >> (i % 8));
  write_file(dir + "/MYSET.FNT", record);
  HeadlessRun r = run_headless("", {"--no-mouse", "--cg-state", "st.cg", "MYSET"}, dir);
  EXPECT_EQ(1, r.status) << r.err;
  std::string saved = r.file("st.cg");
  ASSERT_EQ(size_t(CG_STATE_BYTES), saved.size());
  EXPECT_EQ(record, saved.substr(34, 34));
  EXPECT_EQ(std::string(32, '\0'), pattern_of(saved, 0));
}

TEST(Machine, AFailedWriteOfTheUserRowsIsTriedAgainLater) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/state/cg-state";
  MachineOptions o;
  o.drives.push_back({'A', dir});
  std::string err;
  int status;
  ASSERT_EQ(0, machine_power_on(o, &err, &status)) << err;
  // The place of the state file becomes unwritable while the program runs.
  write_file(dir + "/state", "a file where the state directory should be");
  MachineCgStatePath = path;
  uint8_t record[34] = {0x77, 0x7E, 0xFF};
  cg_define_char(0x777E, record);
  testing::internal::CaptureStderr();
  machine_poll();
  machine_poll();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << "one message, not one a poll";
  EXPECT_NE(std::string::npos, said.find(path));

  // Once the place can be written again, the rows are not lost.
  std::remove((dir + "/state").c_str());
  machine_save_cg_state();  // what the end of the program does
  std::string saved = read_file(path);
  ASSERT_EQ(size_t(CG_STATE_BYTES), saved.size());
  EXPECT_EQ('\xFF', saved[34 * 187 + 2]);
}
