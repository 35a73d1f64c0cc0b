// The pictures committed with the program are what the program draws today: the README's
// screenshots and the icon, made again and compared pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/headless.h"

static void expect_same_picture(const std::string& made, const std::string& committed) {
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  std::vector<uint32_t> a = read_png(made, &w1, &h1), b = read_png(committed, &w2, &h2);
  ASSERT_FALSE(a.empty()) << made;
  ASSERT_FALSE(b.empty()) << committed;
  ASSERT_EQ(w1, w2) << committed;
  ASSERT_EQ(h1, h2) << committed;
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] != b[i] && differ++ == 0) first = i;
  EXPECT_EQ(0u, differ) << committed << " is out of date: first at x " << first % w1 << ", y "
                        << first / w1 << "; run the script that makes it again";
}

TEST(Docs, TheScreenshotsAreCurrent) {
  std::string dir = make_temp_dir();
  std::string cmd = "MIKERON='" MIKERON_BIN "' '" MIKERON_SOURCE "/scripts/screenshots.sh' '" +
                    dir + "' >'" + dir + "/log' 2>&1";
  ASSERT_EQ(0, std::system(cmd.c_str())) << read_file(dir + "/log");
  for (const char* name : {"main.png", "code-table.png", "compose.png", "file.png"})
    expect_same_picture(dir + "/" + name, MIKERON_SOURCE "/docs/screenshots/" + std::string(name));
}

TEST(Docs, TheIconIsDrawnFromTheCharacterGenerator) {
  std::string dir = make_temp_dir();
  std::string cmd = "'" MIKERON_MAKE_ICON "' '" + dir + "'";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  expect_same_picture(dir + "/mikeron-16.png", MIKERON_SOURCE "/data/icons/mikeron-16.png");
  EXPECT_EQ(read_file(MIKERON_SOURCE "/data/icons/mikeron.svg"), read_file(dir + "/mikeron.svg"))
      << "data/icons/mikeron.svg is out of date: run make-icon data/icons";
}
