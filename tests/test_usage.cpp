// SPDX-License-Identifier: MIT
// The command line as a new user meets it: --help, --version and the refusal of bad options.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/headless.h"

// Every option the machine takes, with a value that it accepts.
static const std::vector<std::vector<std::string>> EveryOption = {{"--drive", "B=."},
                                                                  {"--cwd", "A:\\"},
                                                                  {"--open"},
                                                                  {"--no-mouse"},
                                                                  {"--no-ext-rows"},
                                                                  {"--font-rom", "F"},
                                                                  {"--cg-state", "S"},
                                                                  {"--headless", "H"},
                                                                  {"--scale", "2"},
                                                                  {"--aspect", "4:3"},
                                                                  {"--help"},
                                                                  {"--version"},
                                                                  {"-h"},
                                                                  {"-V"}};

TEST(Usage, HelpNamesEveryOptionTheDrivesTheStateFileAndTheExitStatuses) {
  // No display and no fonts needed: the help comes before the machine.
  HeadlessRun r = run_mikeron({"--help"}, "",
                              {"DISPLAY=", "WAYLAND_DISPLAY=", "MIKERON_FONT_DIR=/nonexistent",
                               "XDG_STATE_HOME=/elsewhere/state"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ(0u, r.out.find("Usage: mikeron ")) << r.out;
  // Each on a line of its own, a short form after its long one.
  for (const auto& opt : EveryOption) {
    bool named = false;
    for (const std::string& at :
         {"\n  " + opt[0] + " ", "\n  " + opt[0] + ",", ", " + opt[0] + " "})
      named = named || r.out.find(at) != std::string::npos;
    EXPECT_TRUE(named) << opt[0];
  }
  for (const char* s : {"Drives:", "A: is the current", "Exit status:", "\n  0  ", "\n  1  ",
                        "\n  2  ", "\n  3  ", "/elsewhere/state/mikeron/cg-state"})
    EXPECT_NE(std::string::npos, r.out.find(s)) << s;
  EXPECT_TRUE(r.file("cg-state").empty());
}

TEST(Usage, VersionNamesTheFontsOfTheRomWithoutReadingThem) {
  HeadlessRun r = run_mikeron({"--version"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0u, r.out.find("mikeron " MIKERON_VERSION "\n")) << r.out;
  for (const char* font : {"/shnmk16.pcf.gz", "/shnm8x16r.pcf.gz", "/unifont.pcf.gz"})
    EXPECT_NE(std::string::npos, r.out.find(font)) << r.out;

  // Fonts that are not fonts: --version only looks for them, so it still answers. Missing
  // ones are marked.
  std::string dir = make_temp_dir();
  write_file(dir + "/shnmk16.pcf.gz", "not a font");
  write_file(dir + "/unifont.pcf.gz", "");
  r = run_mikeron({"--version"}, "", {"MIKERON_FONT_DIR=" + dir});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find(dir + "/shnmk16.pcf.gz\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find(dir + "/shnm8x16r.pcf.gz (missing)\n")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find(dir + "/unifont.pcf.gz\n")) << r.out;

  // A ROM dump in use is named instead.
  r = run_mikeron({"--font-rom", "/some/rom.bin", "--version"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("/some/rom.bin")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("unifont")) << r.out;
}

TEST(Usage, EveryOptionIsTakenAndABadOneGetsOneLineAndStatusTwo) {
  // Each option with its value is taken: with --help after it, the run is a help run.
  for (const auto& opt : EveryOption) {
    std::vector<std::string> args = opt;
    args.push_back("--help");
    HeadlessRun r = run_mikeron(args);
    EXPECT_EQ(0, r.status) << opt[0] << ": " << r.err;
  }
  // The window is never tried for a bad command line, even where there is no display.
  for (auto args : std::vector<std::vector<std::string>>{{"--frobnicate"},
                                                         {"-x"},
                                                         {"-hV"},
                                                         {"--help=yes"},
                                                         {"--version", "--scale", "0"},
                                                         {"--aspect", "3:2", "--help"},
                                                         {"MYSET", "--drive"},
                                                         {"--font-rom="}}) {
    HeadlessRun r = run_mikeron(args, "", {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(2, r.status) << args[0];
    EXPECT_EQ("", r.out) << args[0];
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    EXPECT_EQ(0u, r.err.find("mikeron: ")) << r.err;
  }
  // An unknown option says where to look.
  for (const char* opt : {"--frobnicate", "-x", "--helpme"}) {
    HeadlessRun r = run_mikeron({opt});
    EXPECT_EQ(2, r.status) << opt;
    EXPECT_EQ(std::string("mikeron: unknown option ") + opt + "; try 'mikeron --help'\n", r.err);
  }
  // The short forms are the long ones.
  EXPECT_EQ(run_mikeron({"--help"}).out, run_mikeron({"-h"}).out);
  EXPECT_EQ(run_mikeron({"--version"}).out, run_mikeron({"-V"}).out);
}
