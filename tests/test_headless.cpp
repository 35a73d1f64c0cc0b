// SPDX-License-Identifier: MIT
// The headless machine: its script, its timing, its transcript and its exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "frontends/fe_headless.h"
#include "frontends/headless_script.h"
#include "platform/cg.h"
#include "platform/kb.h"
#include "platform/machine.h"
#include "platform/ms.h"
#include "tests/support/headless.h"

// Checks the headless machine at three levels: script_parse turning script text into a list of
// steps, machine_parse_options sorting the command line, and complete runs judged by exit status,
// error text and output files. Complete runs go through run_headless or a child process under
// EXPECT_EXIT, since the machine ends the process itself. The child helpers leave with a code of
// 10 or more when a check fails, which cannot be confused with the machine's own 0, 2 and 3.
TEST(Script, InputCommandsExpandIntoSteps) {
  std::vector<ScriptStep> s;
  std::string err;
  ASSERT_EQ(0, script_parse("# comment\n\nclick 10 20\r\nrclick 3 4\nkey Enter\nkey 0x8F\n"
                            "key Space\nkey q\ntype aあ b\nstate out.txt\n",
                            &s, &err))
      << err;
  // Three steps for each click, one for each of the four keys, four for the typed text and one for
  // state: 3 + 3 + 4 + 4 + 1 = 15.
  ASSERT_EQ(15u, s.size());
  EXPECT_EQ(OP_MOVE, s[0].op);
  EXPECT_EQ(10, s[0].a);
  EXPECT_EQ(20, s[0].b);
  EXPECT_EQ(OP_PRESS, s[1].op);
  EXPECT_EQ(0, s[1].a);
  EXPECT_EQ(OP_RELEASE, s[2].op);
  EXPECT_EQ(1, s[5].a);  // rclick releases the right button
  EXPECT_EQ("\x0D", s[6].bytes);
  EXPECT_EQ("\x8F", s[7].bytes);
  EXPECT_EQ(" ", s[8].bytes);
  EXPECT_EQ("q", s[9].bytes);
  // type: one key a character, a two-byte character as one key with both bytes
  EXPECT_EQ("a", s[10].bytes);
  // The character reaches the key as its Shift-JIS bytes, not as the script's UTF-8.
  EXPECT_EQ("\x82\xA0", s[11].bytes);
  EXPECT_EQ(" ", s[12].bytes);
  EXPECT_EQ("b", s[13].bytes);
  EXPECT_EQ(OP_STATE, s[14].op);
  EXPECT_EQ("out.txt", s[14].bytes);
  EXPECT_EQ(3, s[0].line);
  // tap: the click's three steps, taken in one input change
  ASSERT_EQ(0, script_parse("tap 7 8\nclick 1 2\n", &s, &err)) << err;
  // script_parse appends to the vector: the 15 steps stay and 6 follow.
  ASSERT_EQ(21u, s.size());
  const bool joined[] = {false, true, true, false, false, false};
  for (int i = 0; i < 6; i++) EXPECT_EQ(joined[i], s[15 + i].with_previous) << i;
  EXPECT_EQ(7, s[15].a);
  EXPECT_EQ(OP_RELEASE, s[17].op);
  EXPECT_EQ(0, s[17].a);
}

TEST(Script, BadLinesAreNamedByNumber) {
  const struct {
    const char* script;
    const char* error_start;
  } cases[] = {
      {"move 1\n", "line 1: "},
      {"move 1 2 3\n", "line 1: "},
      {"\n#x\nmove a 2\n", "line 3: "},
      {"click 1.5 2\n", "line 1: "},
      {"press middle\n", "line 1: "},
      {"release\n", "line 1: "},
      {"key\n", "line 1: "},
      {"key Tab\n", "line 1: "},
      {"key ab\n", "line 1: "},
      {"key 0xZZ\n", "line 1: "},
      {"key 0x-1\n", "line 1: "},  // a sign is no hex digit
      {"key 0x+F\n", "line 1: "},
      {"type\n", "line 1: "},
      {"screenshot\n", "line 1: "},
      {"state s\njump 1 2\n", "line 2: "},
  };
  for (const auto& c : cases) {
    std::vector<ScriptStep> s;
    std::string err;
    EXPECT_EQ(-1, script_parse(c.script, &s, &err)) << c.script;
    EXPECT_EQ(0u, err.find(c.error_start)) << c.script << " gave " << err;
  }
}

// The machine answers 32 polls with one input before it takes the next command.
static void poll_timing_child(const std::string& dir) {
  std::string script = dir + "/timing.txt";
  write_file(script, "move 100 50\npress left\nstate " + dir + "/s1.txt\nrelease left\nkey x\n");
  std::string err;
  if (fe_headless_load(script.c_str(), &err) != 0) _exit(10);
  ms_power_on(true);
  ms_reset();
  kb_power_on();
  fe_headless_start();
  int16_t x, y, l, r;
  int polls = 0;
  auto poll = [&] {
    ms_get_state(&x, &y, &l, &r);
    polls++;
  };
  poll();  // 1: the move
  // The first poll already shows the move and this loop makes 31 more. The state is checked before
  // each poll, so the results of polls 1 to 31 are checked here and the 32nd just below.
  for (int i = 1; i < 32; i++) {
    if (x != 100 || y != 50 || l) _exit(11);
    poll();
  }
  if (x != 100 || l) _exit(12);
  poll();  // 33: the press
  if (!l) _exit(13);
  for (int i = 1; i < 32; i++) poll();
  if (!l) _exit(14);
  poll();  // 65: the state output runs, then the release
  if (l) _exit(15);
  for (int i = 1; i < 32; i++) poll();
  // Keyboard and mouse polls share one count: 96 mouse polls have gone by, so the first kb_poll is
  // the 97th.
  if (kb_poll() != 'x') _exit(16);  // 97: the key
  for (int i = 1; i < 32; i++) kb_poll();
  // Poll 129 finds nothing left and the machine ends the process with 0, so _exit(17) is reached
  // only when it fails to.
  poll();  // the script has run out
  _exit(17);
}

TEST(HeadlessMachine, EveryInputIsSeenByThirtyTwoPolls) {
  std::string dir = make_temp_dir();
  EXPECT_EXIT(poll_timing_child(dir), testing::ExitedWithCode(0), "");
  EXPECT_NE(std::string::npos, read_file(dir + "/s1.txt").find("pointer: 100 50"));
}

TEST(HeadlessMachine, ABadScriptLineStopsBeforeTheProgramStarts) {
  // The bad line is the last, yet the screenshot on the first is not taken: the whole script is
  // parsed before a command runs.
  HeadlessRun r = run_headless("screenshot early.png\nmove 1 2\nfly away\n");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ(0u, r.err.find("line 3: ")) << r.err;
  EXPECT_EQ("", r.out);
  EXPECT_EQ("", r.file("early.png"));
}

TEST(HeadlessMachine, UnknownAndMalformedOptionsAreRefused) {
  for (auto args : std::vector<std::vector<std::string>>{{"--frobnicate"},
                                                         {"--drive", "1=/tmp"},
                                                         {"--drive", "A"},
                                                         {"--cwd"},
                                                         {"--scale"},
                                                         {"--scale", "0"},
                                                         {"--scale", "-2"},
                                                         {"--scale", "1.5"},
                                                         {"--scale=3x"},
                                                         {"--scale", "99999999999"},
                                                         {"--aspect", "16:9"},
                                                         {"--aspect"},
                                                         {"--helpme"}}) {
    HeadlessRun r = run_headless("state s.txt\n", args);
    EXPECT_EQ(2, r.status) << args.back();
    // One newline: the refusal is a single line, with no usage text after it.
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ(0u, r.err.find("mikeron: ")) << r.err;
    EXPECT_EQ("", r.file("s.txt"));
  }
}

// The window's options reach their fields; the program's own arguments are left to it.
TEST(Options, WindowOptionsAreTakenAndTheRestGoesToTheProgram) {
  struct Case {
    std::vector<std::string> args;
    int scale;
    bool aspect;
    std::vector<std::string> program;
  };
  // An option's value may follow a space or an equals sign, before or after the program's
  // argument, and 01 reads as 1. After -- even --scale goes to the program, and a scale of 0 means
  // none was given.
  for (const Case& c : std::vector<Case>{
           {{}, 0, false, {}},
           {{"--scale", "3"}, 3, false, {}},
           {{"--scale=16", "--aspect=4:3", "MYSET"}, 16, true, {"MYSET"}},
           {{"MYSET", "--aspect", "4:3", "--scale", "01"}, 1, true, {"MYSET"}},
           {{"--", "--scale", "2"}, 0, false, {"--scale", "2"}},
       }) {
    std::vector<std::string> s = {"mikeron"};
    s.insert(s.end(), c.args.begin(), c.args.end());
    // argv will point into the strings of s, so s must be complete first: a later insert could
    // move them.
    std::vector<char*> argv;
    for (auto& a : s) argv.push_back(a.data());
    MachineOptions o;
    std::string err;
    ASSERT_EQ(0, machine_parse_options(int(argv.size()), argv.data(), &o, &err)) << err;
    EXPECT_EQ(c.scale, o.scale) << testing::PrintToString(c.args);
    EXPECT_EQ(c.aspect, o.aspect_4_3) << testing::PrintToString(c.args);
    EXPECT_EQ(c.program, o.program_args) << testing::PrintToString(c.args);
  }
  // Too large for any display: refused rather than overflowed.
  std::vector<std::string> s = {"mikeron", "--scale", "17"};
  std::vector<char*> argv;
  for (auto& a : s) argv.push_back(a.data());
  MachineOptions o;
  std::string err;
  EXPECT_EQ(-1, machine_parse_options(3, argv.data(), &o, &err));
  EXPECT_NE(std::string::npos, err.find("--scale")) << err;
}

TEST(HeadlessMachine, ADriveThatIsNoDirectoryIsRefused) {
  HeadlessRun r = run_headless("state s.txt\n", {"--drive", "B=/nonexistent/dir"});
  EXPECT_EQ(2, r.status);
  EXPECT_NE(std::string::npos, r.err.find("mikeron: ")) << r.err;
}

// A program that stops polling is ended after ten seconds with status 3.
static void stalled_child(const std::string& dir) {
  std::string script = dir + "/stall.txt";
  // The single poll below takes the first move; the second keeps the script unfinished, so the
  // machine is left waiting for polls instead of ending with 0.
  write_file(script, "move 1 1\nmove 2 2\n");
  std::string err;
  if (fe_headless_load(script.c_str(), &err) != 0) _exit(10);
  ms_power_on(true);
  fe_headless_start();
  int16_t x, y, l, r;
  ms_get_state(&x, &y, &l, &r);
  // pause returns after a handled signal, so it is repeated; this function never returns, and the
  // machine has to end the process.
  for (;;) pause();
}

TEST(HeadlessMachine, AProgramThatStopsPollingIsStalled) {
  std::string dir = make_temp_dir();
  EXPECT_EXIT(stalled_child(dir), testing::ExitedWithCode(3), "^stalled\n$");
}

TEST(HeadlessMachine, AnOutputThatCannotBeWrittenEndsTheRunWithTwo) {
  // The failure ends the run with the status a bad script gets, and the message starts in the same
  // form, with the line number of the state command, 2.
  HeadlessRun r = run_headless("move 1 1\nstate no/such/dir/s.txt\nmove 2 2\n");
  EXPECT_EQ(2, r.status);
  EXPECT_EQ(0u, r.err.find("line 2: ")) << r.err;
  EXPECT_EQ("", r.out);
}
