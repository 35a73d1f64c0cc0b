// SPDX-License-Identifier: MIT
// What the editor and mikeron-fnt share: the user codes' order and Unicode characters, the
// ".FNT" records and the atomic writing of a host file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "gaiji/atomic_file.h"
#include "gaiji/fnt_records.h"
#include "gaiji/user_codes.h"
#include "tests/support/headless.h"

namespace {

TEST(UserCodes, UnicodeBothWays) {
  struct Case {
    uint16_t code;
    uint32_t unicode;
  } cases[] = {{0x7621, 0xE000}, {0x767E, 0xE05D}, {0x7721, 0xE05E}, {0x777E, 0xE0BB},
               {0x7620, 0},      {0x767F, 0},      {0x7521, 0},      {0x7821, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(user_code_unicode(c.code), c.unicode) << std::hex << c.code;
    if (c.unicode) {
      EXPECT_EQ(user_code_of_unicode(c.unicode), c.code) << std::hex << c.code;
    }
  }
  for (uint32_t cp : {0xDFFFu, 0xE0BCu, 0xF000u, 0x7621u}) EXPECT_EQ(user_code_of_unicode(cp), 0);
  for (int i = 0; i < USER_CODES; i++) {
    EXPECT_EQ(user_code_index(user_code_at(i)), i);
    EXPECT_EQ(user_code_of_unicode(user_code_unicode(user_code_at(i))), user_code_at(i));
  }
}

TEST(FntRecords, MakeReadsBackAndBlankIsEveryByteZero) {
  uint8_t pattern[32] = {}, record[34];
  EXPECT_TRUE(fnt_pattern_blank(pattern));
  pattern[31] = 0x01;  // the last dot alone
  EXPECT_FALSE(fnt_pattern_blank(pattern));
  fnt_record_make(0x777E, pattern, record);
  EXPECT_EQ(record[0], 0x77);
  EXPECT_EQ(record[1], 0x7E);
  EXPECT_EQ(fnt_record_code(record), 0x777E);
  EXPECT_EQ(std::memcmp(record + 2, pattern, 32), 0);
  // In place, as the editor's glyph buffer holds header and pattern together.
  fnt_record_make(0x7621, record + 2, record);
  EXPECT_EQ(fnt_record_code(record), 0x7621);
  EXPECT_EQ(std::memcmp(record + 2, pattern, 32), 0);
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/out";
  std::string err;
  ASSERT_EQ(write_file_atomic(path.c_str(), "first", 5, &err), 0) << err;
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(write_file_atomic(path.c_str(), "second", 6, &err), 0) << err;
  EXPECT_EQ(read_file(path), "second");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A directory in the way: the rename fails, the temporary goes, the message names the file.
  std::filesystem::create_directory(dir + "/taken");
  EXPECT_EQ(write_file_atomic((dir + "/taken").c_str(), "x", 1, &err), -1);
  EXPECT_NE(err.find(dir + "/taken"), std::string::npos) << err;
  EXPECT_EQ(write_file_atomic((dir + "/no/such/out").c_str(), "x", 1, &err), -1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out", "taken"}));
}

// What another run's clean-up of stale temporaries does to the first temporary made: removes
// it before the writer has locked it, or holds it, in the middle of removing it, at that lock.
std::string CleanedFor;  // the file being written
int CleanUpHolds = -1;   // the temporary a clean-up holds
void clean_up_at_first_create(const char*) {
  AtomicFileCreated = nullptr;
  remove_stale_temporaries(CleanedFor.c_str());
}
void hold_at_first_create(const char* temp) {
  AtomicFileCreated = nullptr;
  CleanUpHolds = open(temp, O_RDONLY | O_CLOEXEC);
  if (CleanUpHolds >= 0) flock(CleanUpHolds, LOCK_EX);
}

// Another run cleaning up at the moment a write makes its temporary never makes the write fail:
// the file is written whole and nothing is left beside it.
TEST(AtomicFile, AWriteMeetingAnotherRunsCleanUpStillWrites) {
  struct Case {
    const char* what;
    void (*clean_up)(const char*);
  } cases[] = {{"removed before its lock", clean_up_at_first_create},
               {"held at its lock", hold_at_first_create}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    CleanedFor = dir + "/out";
    write_file(CleanedFor, "old");
    std::string err;
    AtomicFileCreated = c.clean_up;
    int written = write_file_atomic(CleanedFor.c_str(), "new", 3, &err);
    AtomicFileCreated = nullptr;
    if (CleanUpHolds >= 0) {  // the clean-up ends: it removes what it held
      std::string held =
          std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(CleanUpHolds)).string();
      unlink(held.c_str());
      close(CleanUpHolds);
      CleanUpHolds = -1;
    }
    EXPECT_EQ(written, 0) << err;
    EXPECT_EQ(read_file(CleanedFor), "new");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out"});
  }
}

}  // namespace
