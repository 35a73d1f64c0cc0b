// SPDX-License-Identifier: MIT
// The window's start where there is no display or no home: one line each, never a run unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/headless.h"

namespace {

int lines(const std::string& s) {
  return int(std::count(s.begin(), s.end(), '\n'));
}

// Without a display SDL would fall back to a driver that shows nothing, and the editor would run
// unseen until killed (the timeout's KILL, 137). The drivers that show nothing are taken when
// asked for by name: the editor then runs, and ends for want of a mouse.
TEST(WindowStart, NoDisplayIsOneLineAndStatusOne) {
  const struct {
    std::vector<std::string> env;
    int status;
    const char* err;  // the start of standard error; "" for none at all
  } cases[] = {
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 1, "mikeron: no display"},
      {{"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER"}, 1, "mikeron: no display"},
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, 1, "mikeron: cannot open a window"},
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11,offscreen"}, 1, ""},
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"}, 1, ""},
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"}, 1, ""},
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=Offscreen"}, 1, ""},
  };
  for (const auto& c : cases) {
    std::string dir = make_temp_dir();
    std::vector<std::string> env = c.env;
    env.push_back("XDG_RUNTIME_DIR=" + dir);  // no Wayland socket there
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<std::string> args = {"-s",        "KILL",       "20",
                                     MIKERON_BIN, "--cg-state", dir + "/cg-state"};
    args.push_back("--no-mouse");  // where the window opens unseen, the editor ends at once
    HeadlessRun r = run_program("timeout", args, dir, env);
    SCOPED_TRACE(c.env.back());
    EXPECT_EQ(c.status, r.status) << r.err;
    if (*c.err) {
      EXPECT_EQ(0u, r.err.find(c.err)) << r.err;
      EXPECT_EQ(1, lines(r.err)) << r.err;
    } else {
      EXPECT_EQ("", r.err);
    }
  }
}

// Without a usable home the user's state file has no place: said once, and nothing is made
// where the program happens to run. A relative XDG_STATE_HOME is ignored as ever.
TEST(WindowStart, AHomeThatIsNoAbsolutePathIsOneWarning) {
  const struct {
    const char* home;  // nullptr: unset
    const char* warning;
  } cases[] = {
      {nullptr, "mikeron: HOME is not set; the user characters will not be kept\n"},
      {"", "mikeron: HOME is empty; the user characters will not be kept\n"},
      {"rel/home",
       "mikeron: HOME is the relative path rel/home; the user characters will not be "
       "kept\n"},
      {"~", "mikeron: HOME is the relative path ~; the user characters will not be kept\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home ? c.home : "(unset)");
    std::string dir = make_temp_dir();
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "XDG_STATE_HOME=rel/state"};
    env.push_back(c.home ? std::string("HOME=") + c.home : std::string("HOME"));
    HeadlessRun r = run_mikeron({"--no-mouse"}, dir, env);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.warning, r.err);
    for (const char* made : {"rel", "~", ".local", "mikeron"})
      EXPECT_FALSE(std::filesystem::exists(dir + "/" + made)) << made;
  }
  // An absolute home: no warning, and the state directory is made in it.
  std::string dir = make_temp_dir(), home = make_temp_dir();
  HeadlessRun r = run_mikeron({"--no-mouse"}, dir,
                              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home,
                               "XDG_STATE_HOME=rel/state"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.local/state/mikeron"));
}

}  // namespace
