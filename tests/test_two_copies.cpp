// SPDX-License-Identifier: MIT
// Two copies of the editor on one state file, their work interleaved: neither ever drops a
// change the other made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "gaiji/history_file.h"
#include "tests/editor_session.h"
#include "tests/fontfile_support.h"

extern char** environ;

namespace {

// A copy of the editor running in the background on the headless machine.
struct Copy {
  pid_t pid = -1;
  std::string dir;
};

Copy start_copy(const std::string& dir, const std::string& script, const std::string& state) {
  Copy c;
  c.dir = dir;
  write_file(dir + "/.script", script);
  std::string bin = MIKERON_BIN, headless = "--headless", script_path = dir + "/.script",
              cg = "--cg-state", state_path = state;
  char* argv[] = {bin.data(), headless.data(),   script_path.data(),
                  cg.data(),  state_path.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, (dir + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&fa, 2, (dir + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv, environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return c;
}

int wait_copy(Copy& c) {
  int st = 0;
  if (c.pid < 0 || waitpid(c.pid, &st, 0) != c.pid) return -1;
  c.pid = -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// The script's `text` output into a FIFO holds the copy at that point until the test reads it:
// lets it go on, and returns once it has passed (false after 20 seconds without it).
bool let_go(const std::string& fifo) {
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  bool got = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      got = true;
      continue;
    }
    if (n == 0 && got) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(fd);
  return got;
}

// A stop point in a copy's script.
std::string hold(const std::string& dir, const std::string& name) {
  std::string path = dir + "/" + name;
  mkfifo(path.c_str(), 0600);
  return "text " + path + "\n";
}

// 登録 of the edit grid under the user code in cell n of row 0x76, the grid first cleared
// (消去, 編集) and given one dot at (column, row).
std::string register_at(int n, int column, int row) {
  return click_button(3) + click_button(4) + click_edit_cell(column, row) + click_button(6) +
         "click " + at(72 + 32 * (n % 16) + 16, 136 + 32 * (n / 16) + 16) + "\n" + click_button(4) +
         click_button(6);
}

// 抹消 of the user code in cell n of row 0x76.
std::string delete_at(int n) {
  return click_button(7) + "click " + at(72 + 32 * (n % 16) + 16, 136 + 32 * (n / 16) + 16) + "\n" +
         click_button(5) + click_button(7);
}

std::string dot_pattern(int column, int row) {
  std::string p(32, '\0');
  p[2 * row + column / 8] = char(0x80 >> (column % 8));
  return p;
}

}  // namespace

// Both copies are open on the same state; the first makes its change and ends, then the second
// makes its own. The state file and the second copy's character generator hold both changes.
TEST(TwoCopies, NeitherDropsTheOthersChange) {
  struct Case {
    const char* what;
    std::map<uint16_t, std::string> before;  // the state file at the start
    std::string first, second;               // the two copies' work
    std::map<uint16_t, std::string> after;   // the state file at the end
  } cases[] = {
      {"two registrations",
       {},
       register_at(1, 0, 0),
       register_at(2, 5, 5),
       {{0x7621, dot_pattern(0, 0)}, {0x7622, dot_pattern(5, 5)}}},
      {"a delete, then a registration",
       {{0x7621, test_pattern(0x7621)}, {0x7622, test_pattern(0x7622)}},
       delete_at(1),
       register_at(3, 2, 7),
       {{0x7622, test_pattern(0x7622)}, {0x7623, dot_pattern(2, 7)}}},
      {"the same code: the later change stands",
       {{0x7625, test_pattern(0x7625)}},
       register_at(1, 1, 1),
       register_at(1, 9, 9),
       {{0x7621, dot_pattern(9, 9)}, {0x7625, test_pattern(0x7625)}}},
      {"the second changes nothing", {}, register_at(4, 3, 3), "", {{0x7624, dot_pattern(3, 3)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir(), a = dir + "/a", b = dir + "/b", state = dir + "/cg-state";
    mkdir(a.c_str(), 0700);
    mkdir(b.c_str(), 0700);
    write_file(state, cg_state(c.before));
    Copy first = start_copy(a, hold(a, "started") + c.first, state);
    Copy second =
        start_copy(b, hold(b, "started") + hold(b, "go") + c.second + "cg end.cg\n", state);
    ASSERT_TRUE(let_go(b + "/started")) << "the second copy did not start";
    ASSERT_TRUE(let_go(a + "/started")) << "the first copy did not start";
    EXPECT_EQ(0, wait_copy(first)) << read_file(a + "/.stderr");
    ASSERT_TRUE(let_go(b + "/go"));
    EXPECT_EQ(0, wait_copy(second)) << read_file(b + "/.stderr");
    EXPECT_EQ(cg_summary(cg_state(c.after)), cg_summary(read_file(state)));
    // A copy that makes a change takes the other's too, as one character generator would.
    if (!c.second.empty()) {
      EXPECT_EQ(cg_summary(cg_state(c.after)), cg_summary(read_file(b + "/end.cg")))
          << "the second copy's character generator";
    }
    EXPECT_EQ("", read_file(a + "/.stderr") + read_file(b + "/.stderr"));
    // Both copies' steps are in the history, which ends with the state file.
    HistoryFile h;
    std::string err;
    ASSERT_EQ(0, history_read((state + ".history").c_str(), &h, &err)) << err;
    size_t steps = (c.first.empty() ? 0 : 1) + (c.second.empty() ? 0 : 1);
    EXPECT_EQ(steps, h.records.size());
    uint8_t ends[HISTORY_CODES][32];
    history_state_after(h, h.records.size(), ends);
    std::string now = read_file(state);
    for (int i = 0; i < HISTORY_CODES; i++)
      EXPECT_EQ(now.substr(34 * i + 2, 32), std::string(reinterpret_cast<char*>(ends[i]), 32));
  }
}
