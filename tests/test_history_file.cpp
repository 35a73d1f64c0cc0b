// SPDX-License-Identifier: MIT
// The history kept beside the state file as a user meets it: undo across a restart, a run
// killed at any write, a damaged history, a state file changed outside the editor, the bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "gaiji/history_file.h"
#include "tests/editor_session.h"
#include "tests/fontfile_support.h"

namespace {

uint16_t code(int n) {
  return uint16_t(0x7620 + n);
}

HeadlessRun run_on(const std::string& dir, const std::string& script) {
  return run_headless(script, {"--cg-state", dir + "/cg-state"}, dir);
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string()[0] != '.' && e.path().extension() != ".cg")
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Ctrl+Z after a restart undoes the last change of the run before, then the one before it;
// Ctrl+Y in a third run redoes what the second undid.
TEST(HistoryFile, UndoGoesOnAcrossARestart) {
  std::string dir = make_temp_dir();
  HeadlessRun first = run_on(dir, register_dot(1) + register_dot(2));
  ASSERT_EQ(0, first.status) << first.err;
  HeadlessRun second = run_on(dir, "hostkey ctrl+z\ncg one.cg\nhostkey ctrl+z\ncg none.cg\n");
  ASSERT_EQ(0, second.status) << second.err;
  EXPECT_EQ(cg_summary(cg_state({{code(1), register_dot_pattern(1)}})),
            cg_summary(second.file("one.cg")));
  EXPECT_EQ(cg_summary(cg_state({})), cg_summary(second.file("none.cg")));
  HeadlessRun third = run_on(dir, "hostkey ctrl+y\ncg redone.cg\nhostkey ctrl+y\n");
  ASSERT_EQ(0, third.status) << third.err;
  EXPECT_EQ(cg_summary(cg_state({{code(1), register_dot_pattern(1)}})),
            cg_summary(third.file("redone.cg")));
  EXPECT_EQ(cg_summary(
                cg_state({{code(1), register_dot_pattern(1)}, {code(2), register_dot_pattern(2)}})),
            cg_summary(read_file(dir + "/cg-state")));
  EXPECT_EQ("", first.err + second.err + third.err);
}

// A run killed at each write of the state file or its history in turn (half a record, half a
// temporary, before a sync, before a rename): the next start is clean and quiet, the user
// characters are those after some step of the killed run, and Ctrl+Z from there gives the set
// before that step.
TEST(HistoryFile, ARunKilledAtAnyWriteLeavesAHistoryThatHoldsTogether) {
  // The steps: 0x7621, 0x7622 and 0x7623 registered, then the last one undone.
  const std::string work = register_dot(1) + register_dot(2) + register_dot(3) + "hostkey ctrl+z\n";
  std::vector<std::string> sets = {
      cg_state({}),
      cg_state({{code(1), register_dot_pattern(1)}}),
      cg_state({{code(1), register_dot_pattern(1)}, {code(2), register_dot_pattern(2)}}),
      cg_state({{code(1), register_dot_pattern(1)},
                {code(2), register_dot_pattern(2)},
                {code(3), register_dot_pattern(3)}}),
  };
  // The set Ctrl+Z gives from each set: the one before it (the undo's set is that of step 2,
  // whose undo gives step 1 too).
  auto before = [&](size_t i) { return sets[i == 0 ? 0 : i - 1]; };
  int completed = 0;
  for (int k = 1; k < 200 && !completed; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    std::string dir = make_temp_dir();
    write_file(dir + "/.script", work);
    HeadlessRun killed = run_program(
        MIKERON_FAULTS_BIN, {"--headless", dir + "/.script", "--cg-state", dir + "/cg-state"}, dir,
        {"MIKERON_KILL_AT=" + std::to_string(k)});
    if (killed.status == 0) {
      completed = k;
    } else {
      ASSERT_EQ(128 + 9, killed.status) << killed.err;
    }
    HeadlessRun next = run_on(dir, "cg start.cg\nhostkey ctrl+z\ncg undone.cg\n");
    ASSERT_EQ(0, next.status) << next.err;
    EXPECT_EQ("", next.err);
    size_t at = sets.size();
    for (size_t i = 0; i < sets.size(); i++)
      if (sets[i] == next.file("start.cg")) at = i;
    ASSERT_LT(at, sets.size()) << "not a set of the killed run: "
                               << cg_summary(next.file("start.cg"));
    EXPECT_EQ(cg_summary(before(at)), cg_summary(next.file("undone.cg")));
    for (const std::string& n : names_in(dir))
      EXPECT_EQ(std::string::npos, n.find(".tmp")) << "a temporary left: " << n;
    // The history holds the killed run's steps, never a change it could not explain, and ends
    // with the state file.
    HistoryFile h;
    std::string err;
    std::string state = read_file(dir + "/cg-state");
    if (state.empty()) state = cg_state({});  // nothing changed: no state file yet
    int kept = history_read((dir + "/cg-state.history").c_str(), &h, &err);
    if (kept == 1) {  // killed before its first record: no history, and nothing changed
      EXPECT_EQ(cg_summary(cg_state({})), cg_summary(state));
      continue;
    }
    ASSERT_EQ(0, kept) << err;
    EXPECT_FALSE(h.torn);
    for (const HistoryRecord& rec : h.records) EXPECT_NE(HISTORY_OUTSIDE, rec.kind);
    uint8_t ends[HISTORY_CODES][32];
    history_state_after(h, h.records.size(), ends);
    for (int i = 0; i < HISTORY_CODES; i++)
      EXPECT_EQ(state.substr(34 * i + 2, 32), std::string(reinterpret_cast<char*>(ends[i]), 32));
  }
  EXPECT_GT(completed, 10) << "the run was never killed at all its writes";
}

// A history that is no history, or has a bad record before its last, is kept aside byte for
// byte; the start says so once and goes on, and a new history begins.
TEST(HistoryFile, ADamagedHistoryIsSetAsideAndANewOneBegins) {
  std::string dir0 = make_temp_dir();
  ASSERT_EQ(0, run_on(dir0, register_dot(1) + register_dot(2)).status);
  std::string good = read_file(dir0 + "/cg-state.history");
  ASSERT_GT(good.size(), 6100u);
  std::string bad_middle = good;
  bad_middle[6040] ^= 0x55;  // inside the first record, the second whole after it
  struct Case {
    const char* what;
    std::string history;
  } cases[] = {
      {"not a history", "this is not a history file\n"},
      {"a bad header", std::string("MKHIST1\n") + std::string(7000, '\0')},
      {"a bad record before the last", bad_middle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    write_file(dir + "/cg-state", read_file(dir0 + "/cg-state"));
    write_file(dir + "/cg-state.history", c.history);
    HeadlessRun r = run_on(dir, register_dot(3) + "hostkey ctrl+z\ncg undone.cg\n");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("a new history begins")) << r.err;
    std::vector<std::string> names = names_in(dir);
    ASSERT_EQ(3u, names.size()) << testing::PrintToString(names);
    EXPECT_EQ("cg-state", names[0]);
    EXPECT_EQ("cg-state.history", names[1]);
    EXPECT_EQ(0u, names[2].find("cg-state.history.damaged-")) << names[2];
    EXPECT_EQ(c.history, read_file(dir + "/" + names[2]));
    EXPECT_EQ(cg_summary(read_file(dir0 + "/cg-state")), cg_summary(r.file("undone.cg")));
  }
}

// A state file changed by something else between two runs: the history takes the change as a
// step of its own, so Ctrl+Z gives back the set the history ended with.
TEST(HistoryFile, AStateFileChangedOutsideIsAStepThatCanBeUndone) {
  std::string dir = make_temp_dir();
  ASSERT_EQ(0, run_on(dir, register_dot(1)).status);
  std::string mine = read_file(dir + "/cg-state");
  write_file(dir + "/cg-state", cg_state({{0x7721, test_pattern(0x7721)}}));
  HeadlessRun r = run_on(dir, "cg start.cg\nhostkey ctrl+z\ncg undone.cg\n");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ(cg_summary(cg_state({{0x7721, test_pattern(0x7721)}})), cg_summary(r.file("start.cg")));
  EXPECT_EQ(cg_summary(mine), cg_summary(r.file("undone.cg")));
}

// The history of 10,000 steps stays within its bounds: past them the oldest are folded into
// its base, and the newest still undo.
TEST(HistoryFile, TheOldestStepsAreFoldedAwayPastTheBounds) {
  std::string dir = make_temp_dir();
  HistoryFile h;
  h.first_seq = 1;
  for (uint32_t i = 0; i < HISTORY_MAX_RECORDS; i++) {
    HistoryRecord r;
    r.seq = 1 + i;
    r.kind = HISTORY_REGISTER;
    r.a = 0x7621;
    HistoryCode c{};
    c.index = 0;
    c.before[0] = uint8_t(i);
    c.after[0] = uint8_t(i + 1);
    r.codes.push_back(c);
    h.records.push_back(r);
  }
  std::string err;
  ASSERT_EQ(0, history_write((dir + "/cg-state.history").c_str(), h, &err)) << err;
  std::string p(32, '\0');
  p[0] = char(HISTORY_MAX_RECORDS & 0xFF);
  write_file(dir + "/cg-state", cg_state({{0x7621, p}}));
  // Undone: the registration, the dot painted for it, the last of the 10,000.
  HeadlessRun r = run_on(
      dir, register_dot(2) + "hostkey ctrl+z\nhostkey ctrl+z\nhostkey ctrl+z\n" + "cg undone.cg\n");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  HistoryFile after;
  ASSERT_EQ(0, history_read((dir + "/cg-state.history").c_str(), &after, &err)) << err;
  EXPECT_LE(after.records.size(), size_t(HISTORY_MAX_RECORDS));
  EXPECT_LE(std::filesystem::file_size(dir + "/cg-state.history"), size_t(HISTORY_MAX_BYTES));
  EXPECT_GT(after.first_seq, 1u);
  EXPECT_EQ(HISTORY_MAX_RECORDS + 3u, after.first_seq + after.records.size() - 1)
      << "the register and the two undos follow the 10,000";
  // The set after every record kept is still the one the records made.
  uint8_t state[HISTORY_CODES][32];
  history_state_after(after, after.records.size(), state);
  std::string want(32, '\0');
  want[0] = char((HISTORY_MAX_RECORDS - 1) & 0xFF);
  EXPECT_EQ(want, std::string(reinterpret_cast<char*>(state[0]), 32));
  EXPECT_EQ(want, cg_pattern(r.file("undone.cg"), 0x7621));
}
