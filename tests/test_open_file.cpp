// SPDX-License-Identifier: MIT
// --open, as the desktop starts the editor: a font file of the host opened in its own folder as
// drive A:, or without one the user's own folder; a name the machine cannot give exactly that
// file is refused, never taken for another file or path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/headless.h"

namespace {

// A font file of one record: 0x7621 whose first row is the byte given.
std::string one_record(char first_row) {
  std::string f = "\x76\x21";
  f += first_row;
  f += std::string(31, '\0');
  return f;
}

int lines(const std::string& s) {
  return int(std::count(s.begin(), s.end(), '\n'));
}

// The first pattern byte of 0x7621 in the cg output, as a number; -1 without the output.
int first_row(const HeadlessRun& r) {
  std::string cg = r.file("c.cg");
  return cg.size() > 2 ? uint8_t(cg[2]) : -1;
}

TEST(OpenFile, TheFileIsLoadedFromItsOwnFolderAsDriveA) {
  // Shift-JIS bytes in a host name are the machine's own: \x8A\xBF\x8E\x9A is 漢字.
  const struct {
    const char* name;   // on the host
    const char* shown;  // on the FILE screen
  } cases[] = {{"MYSET.FNT", "MYSET"},
               {"myset.fnt", "MYSET"},
               {"\x8A\xBF\x8E\x9A.FNT", "漢字"},
               {"A-1.Fnt", "A-1"},
               {"12345678.FNT", "12345678"}};
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(shown);
    std::string dir = make_temp_dir(), run = make_temp_dir();
    std::filesystem::create_directories(dir + "/my fonts");
    std::string file = dir + "/my fonts/" + name;
    write_file(file, one_record('\x80'));
    HeadlessRun r = run_headless("cg c.cg\nclick 608 72\ntext t.txt\n", {"--open", file}, run);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0x80, first_row(r));
    // The FILE screen is in A:\, the file's folder, and lists the file.
    std::string text = r.file("t.txt");
    EXPECT_NE(std::string::npos, text.find(shown)) << text;
    EXPECT_NE(std::string::npos, text.find("A:\\")) << text;
  }
}

TEST(OpenFile, ANameTheMachineCannotGiveIsRefusedInOneLine) {
  std::string dir = make_temp_dir();
  std::filesystem::create_directories(dir + "/D.FNT");
  for (const char* name : {"TOOLONGNAME.FNT", "MY SET.FNT", "A.B.FNT", "CON.FNT", "X.TXT", "NOEXT",
                           ".FNT", "A*.FNT", "A\\B.FNT", "D.FNT", "MISSING.FNT"}) {
    SCOPED_TRACE(name);
    std::string file = dir + "/" + name;
    if (std::string(name) != "D.FNT" && std::string(name) != "MISSING.FNT")
      write_file(file, one_record('\x80'));
    HeadlessRun r = run_headless("cg c.cg\n", {"--open", file});
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(1, lines(r.err)) << r.err;
    EXPECT_EQ(0u, r.err.find("mikeron: --open ")) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_EQ(-1, first_row(r));
  }
}

// Two host files that the machine's one name fits: each --open loads the very file named, or is
// refused; never the other one.
TEST(OpenFile, NeverTheOtherFileOfTheSameMachineName) {
  std::string dir = make_temp_dir();
  write_file(dir + "/MYSET.FNT", one_record('\x80'));
  write_file(dir + "/myset.fnt", one_record('\x40'));
  for (auto [name, row] : {std::pair{"MYSET.FNT", 0x80}, {"myset.fnt", 0x40}}) {
    SCOPED_TRACE(name);
    HeadlessRun r = run_headless("cg c.cg\n", {"--open", dir + "/" + name});
    if (r.status == 0) {
      EXPECT_EQ(row, first_row(r));
    } else {
      EXPECT_EQ(2, r.status);
      EXPECT_EQ(1, lines(r.err)) << r.err;
      EXPECT_EQ(-1, first_row(r));
    }
  }
}

TEST(OpenFile, OpenGoesWithNeitherAFontNameNorADriveA) {
  std::string dir = make_temp_dir();
  write_file(dir + "/MYSET.FNT", one_record('\x80'));
  for (auto args :
       std::vector<std::vector<std::string>>{{"--open", dir + "/MYSET.FNT", "MYSET"},
                                             {"--drive", "A=" + dir, "--open", dir + "/MYSET.FNT"},
                                             {"--open="}}) {
    HeadlessRun r = run_headless("cg c.cg\n", args);
    EXPECT_EQ(2, r.status) << args[0];
    EXPECT_EQ(1, lines(r.err)) << r.err;
    EXPECT_EQ(-1, first_row(r));
  }
  // Another drive may go with it.
  HeadlessRun r = run_headless("cg c.cg\n", {"--drive", "B=" + dir, "--open", dir + "/MYSET.FNT"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(0x80, first_row(r));
}

// The desktop menu's start: A: is the user's own folder, made on first start, in the documents
// folder xdg-user-dirs names (a Japanese desktop's ドキュメント), else ~/Documents.
TEST(OpenFile, WithoutAFileDriveAIsTheUsersOwnFolder) {
  const struct {
    const char* user_dirs;  // the line of user-dirs.dirs, or nullptr for no such file
    const char* folder;     // below HOME
  } cases[] = {
      {nullptr, "Documents/mikeron"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"", "ドキュメント/mikeron"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"", "Documents/mikeron"},  // switched off: the usual one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string home = make_temp_dir(), run = make_temp_dir();
    std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME"};
    if (c.user_dirs) std::filesystem::create_directories(home + "/.config");
    if (c.user_dirs)
      write_file(home + "/.config/user-dirs.dirs",
                 std::string("# made by a test\n") + c.user_dirs + "\n");
    write_file(run + "/.script", "click 608 72\ntext t.txt\n");
    HeadlessRun first = run_mikeron({"--headless", run + "/.script", "--open"}, run, env);
    EXPECT_EQ(0, first.status) << first.err;
    EXPECT_TRUE(std::filesystem::is_directory(home + "/" + c.folder));
    // The next start finds what was put there.
    write_file(home + "/" + c.folder + "/KEPT.FNT", one_record('\x80'));
    HeadlessRun next = run_mikeron({"--headless", run + "/.script", "--open"}, run, env);
    EXPECT_EQ(0, next.status) << next.err;
    EXPECT_NE(std::string::npos, next.file("t.txt").find("KEPT")) << next.file("t.txt");
  }
  // Without a home there is no such folder: one line, and status 1.
  HeadlessRun r = run_mikeron({"--headless", "/dev/null", "--open"}, "", {"HOME"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(1, lines(r.err)) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("HOME is not set")) << r.err;
}

}  // namespace
