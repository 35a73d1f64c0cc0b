// SPDX-License-Identifier: MIT
// The built ROM kept in the user's cache: a start from the cache draws what a build draws, and
// a cache that is damaged, stale or in the way is never used but built again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/code_table_steps.h"

namespace {

const char* const kFonts[] = {"shnmk16.pcf.gz", "shnm8x16r.pcf.gz", "unifont.pcf.gz"};
const std::string kSystemFonts = "/usr/share/fonts/X11/misc";

// The start screen (kanji and ASCII labels), then 参照 of ① (0x2D21, a Unifont cell) and of
// ｱ (0x2A31, a half-width cell) in the reference grid.
const std::string kScript = "screenshot start.png\n" + bar(BAR_REFERENCE) + page_to(0x2A) +
                            pick(0x2A31) + bar(6) + "screenshot kana.png\n" + bar(BAR_REFERENCE) +
                            page_to(0x2D) + pick(0x2D21) + bar(6) + "screenshot nec.png\n";

struct Screens {
  std::vector<uint32_t> start, kana, nec;
  bool operator==(const Screens&) const = default;
};

struct CacheDir {
  std::string home = make_temp_dir();  // $XDG_CACHE_HOME
  std::string file() const { return home + "/mikeron/cg-rom"; }
};

// One headless run with the cache in cache.home and the fonts in font_dir.
Screens run_with(const CacheDir& cache, const std::string& font_dir = kSystemFonts) {
  setenv("XDG_CACHE_HOME", cache.home.c_str(), 1);
  setenv("MIKERON_FONT_DIR", font_dir.c_str(), 1);
  HeadlessRun run = run_headless(kScript);
  unsetenv("XDG_CACHE_HOME");
  unsetenv("MIKERON_FONT_DIR");
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  return {read_png(run.path("start.png")), read_png(run.path("kana.png")),
          read_png(run.path("nec.png"))};
}

ino_t inode_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A directory with copies of the three fonts, so that a test can change them.
std::string font_copies() {
  std::string dir = make_temp_dir();
  for (const char* f : kFonts) write_file(dir + "/" + f, read_file(kSystemFonts + "/" + f));
  return dir;
}

// What a start draws with no cache at all: $XDG_CACHE_HOME names a file, so no cache can be
// made there.
const Screens& built_screens() {
  static Screens s = [] {
    CacheDir none;
    none.home += "/not-a-directory";
    write_file(none.home, "x");
    Screens got = run_with(none);
    EXPECT_EQ(1, got.start.size() / (640 * 400)) << "no screenshot";
    return got;
  }();
  return s;
}

TEST(RomCache, CachedStartDrawsWhatABuildDraws) {
  const Screens& built = built_screens();
  // The three screens differ, so each shows glyphs of its own.
  EXPECT_NE(built.start, built.kana);
  EXPECT_NE(built.kana, built.nec);

  CacheDir cache;
  EXPECT_EQ(built, run_with(cache));
  ino_t written = inode_of(cache.file());
  ASSERT_NE(0u, written) << "no cache at " << cache.file();
  EXPECT_EQ(built, run_with(cache));
  EXPECT_EQ(written, inode_of(cache.file())) << "a good cache was written again";
}

TEST(RomCache, DamagedCacheIsBuiltAgain) {
  CacheDir good;
  run_with(good);
  const std::string valid = read_file(good.file());
  ASSERT_GT(valid.size(), 285000u);

  struct Case {
    const char* what;
    std::function<void(const std::string& path)> damage;
  } cases[] = {
      {"empty", [](const std::string& p) { write_file(p, ""); }},
      {"last byte missing",
       [&](const std::string& p) { write_file(p, valid.substr(0, valid.size() - 1)); }},
      {"a byte too many", [&](const std::string& p) { write_file(p, valid + "x"); }},
      {"one pattern byte flipped",
       [&](const std::string& p) {
         std::string v = valid;
         v[v.size() - 150000] ^= 0x10;
         write_file(p, v);
       }},
      {"every pattern byte inverted",
       [&](const std::string& p) {
         std::string v = valid;
         for (size_t i = v.size() - 285000; i < v.size(); i++) v[i] = char(~v[i]);
         write_file(p, v);
       }},
      {"one key byte changed",
       [&](const std::string& p) {
         std::string v = valid;
         v[30] ^= 0x01;
         write_file(p, v);
       }},
      {"header zeroed",
       [&](const std::string& p) { write_file(p, std::string(20, '\0') + valid.substr(20)); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CacheDir cache;
    ASSERT_EQ(0, mkdir((cache.home + "/mikeron").c_str(), 0700));
    c.damage(cache.file());
    EXPECT_EQ(built_screens(), run_with(cache));
    EXPECT_EQ(valid, read_file(cache.file())) << "the cache was not built again";
  }

  // A directory in the cache's place cannot be replaced; every start builds the ROM.
  CacheDir blocked;
  ASSERT_EQ(0, mkdir((blocked.home + "/mikeron").c_str(), 0700));
  ASSERT_EQ(0, mkdir(blocked.file().c_str(), 0700));
  EXPECT_EQ(built_screens(), run_with(blocked));
}

// Another copy starting at the moment this one writes the cache: its clean-up of stale
// temporaries meets the new temporary before it is locked, and the cache is written all the same.
TEST(RomCache, AnotherCopysCleanUpAtTheWriteLeavesTheCacheWritten) {
  CacheDir cache;
  // The test build of the program, once with the clean-up at its write and once without; the
  // cache is keyed to the program, so the second start uses what the first wrote.
  auto start = [&](bool clean_up) {
    std::string dir = make_temp_dir();
    write_file(dir + "/.script", kScript);
    std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache.home,
                                    "MIKERON_FONT_DIR=" + kSystemFonts};
    if (clean_up) env.push_back("MIKERON_CLEAN_AT_CREATE=1");
    HeadlessRun r = run_program(MIKERON_FAULTS_BIN, {"--headless", dir + "/.script"}, dir, env);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    return Screens{read_png(r.path("start.png")), read_png(r.path("kana.png")),
                   read_png(r.path("nec.png"))};
  };
  EXPECT_EQ(built_screens(), start(true));
  ino_t written = inode_of(cache.file());
  ASSERT_NE(0u, written) << "no cache at " << cache.file();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(cache.home + "/mikeron"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"cg-rom"}) << "a temporary left beside the cache";
  EXPECT_EQ(built_screens(), start(false));
  EXPECT_EQ(written, inode_of(cache.file())) << "the cache written was not a good one";
}

TEST(RomCache, ChangedFontIsBuiltAgain) {
  std::string fonts = font_copies();
  CacheDir cache;
  EXPECT_EQ(built_screens(), run_with(cache, fonts));

  // Another ASCII and kana font in the same place: the screens change with it.
  std::string ank = fonts + "/shnm8x16r.pcf.gz";
  write_file(ank, read_file(kSystemFonts + "/shnm8x16rb.pcf.gz"));
  Screens bold = run_with(cache, fonts);
  EXPECT_NE(built_screens().start, bold.start);
  EXPECT_NE(built_screens().kana, bold.kana);

  // The first font back, a new file with the same bytes: the first screens again.
  unlink(ank.c_str());
  write_file(ank, read_file(kSystemFonts + "/shnm8x16r.pcf.gz"));
  EXPECT_EQ(built_screens(), run_with(cache, fonts));
}

}  // namespace
