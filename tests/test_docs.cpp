// SPDX-License-Identifier: MIT
// The pictures committed with the program are what the program draws today: the README's
// screenshots and the icon, made again and compared pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/menu_bar.h"
#include "platform/sjis.h"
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
  for (int size : {16, 32, 48, 64, 128, 256}) {
    std::string name = "/mikeron-" + std::to_string(size) + ".png";
    expect_same_picture(dir + name, MIKERON_SOURCE "/data/icons" + name);
  }
  EXPECT_EQ(read_file(MIKERON_SOURCE "/data/icons/mikeron.svg"), read_file(dir + "/mikeron.svg"))
      << "data/icons/mikeron.svg is out of date: run make-icon data/icons";
}

// The README's first session, taken from the README as it stands and run as written.
TEST(Docs, TheReadmeFirstSessionSavesMyset) {
  std::string readme = read_file(MIKERON_SOURCE "/README.md");
  size_t begin = readme.find("# The first session");
  ASSERT_NE(std::string::npos, begin) << "the README lost its first session";
  size_t end = readme.find("```", begin);
  ASSERT_NE(std::string::npos, end);
  HeadlessRun r = run_headless(readme.substr(begin, end - begin));
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("exit 0\n", r.out);  // saved first, so 終了 quits without asking
  // One record: 0x7621 and a plus sign of five dots around column 7, rows 4 to 6.
  std::string fnt = r.file("MYSET.FNT");
  ASSERT_EQ(34u, fnt.size());
  std::string want(34, '\0');
  want[0] = '\x76', want[1] = '\x21';
  want[2 + 2 * 4] = 0x01, want[2 + 2 * 5] = 0x03, want[3 + 2 * 5] = char(0x80);
  want[2 + 2 * 6] = 0x01;
  EXPECT_EQ(want, fnt);
}

// Every label the program writes on its menu bars is explained in the README's tables.
TEST(Docs, TheReadmeExplainsEveryLabel) {
  std::string readme = read_file(MIKERON_SOURCE "/README.md");
  size_t tables = readme.find("## The screens and their labels");
  ASSERT_NE(std::string::npos, tables);
  readme = readme.substr(tables);
  for (int i = 0; i < MENU_LABEL_COUNT; i++) {
    std::string label;
    for (const char* p = MenuLabels[i]; *p;) {
      uint8_t b = uint8_t(*p);
      if (sjis_lead_byte(b) && p[1]) {
        label += jis_to_utf8(sjis_to_jis(uint16_t(b << 8 | uint8_t(p[1]))));
        p += 2;
      } else {
        label += *p++;
      }
    }
    // Blank labels explain nothing; the others stand in the tables without their padding.
    while (!label.empty() && label.front() == ' ') label.erase(0, 1);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    if (label.empty() || label == "\u3000\u3000") continue;
    EXPECT_NE(std::string::npos, readme.find(label)) << "label " << i << " " << label;
  }
}

// The README's label tables are docs/labels.tsv, the file the page's help is built from: the
// same rows in the same order, and every row with its Japanese meaning for the Japanese help.
static std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

static std::string trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(Docs, TheReadmeLabelTablesAreTheLabelFile) {
  // The tables as the label file says they are, by the heading of each.
  std::map<std::string, std::vector<std::vector<std::string>>> want;
  std::vector<std::string> lines = split(read_file(MIKERON_SOURCE "/docs/labels.tsv"), '\n');
  ASSERT_EQ("table\tscreen\tbutton\tlabel\treading\tmeaning\treading_ja\tmeaning_ja", lines[0]);
  for (size_t i = 1; i < lines.size(); i++) {
    if (lines[i].empty()) continue;
    std::vector<std::string> c = split(lines[i], '\t');
    ASSERT_EQ(8u, c.size()) << "docs/labels.tsv line " << i + 1;
    EXPECT_FALSE(c[7].empty()) << "docs/labels.tsv line " << i + 1 << " has no Japanese meaning";
    if (c[0] == "main")
      want["button"].push_back({c[2], c[3], c[4], c[5]});
    else if (c[0] == "sub")
      want["sub-menu"].push_back({c[1], c[2], c[3], c[4], c[5]});
    else if (c[0] == "file")
      want["label"].push_back({c[3], c[4], c[5]});
    else
      ADD_FAILURE() << "docs/labels.tsv line " << i + 1 << ": no table " << c[0];
  }
  // The README's tables of that section, each by the heading of its first column.
  std::string readme = read_file(MIKERON_SOURCE "/README.md");
  size_t begin = readme.find("## The screens and their labels");
  ASSERT_NE(std::string::npos, begin);
  size_t end = readme.find("\n## ", begin + 1);
  std::map<std::string, std::vector<std::vector<std::string>>> got;
  std::string heading;
  for (const std::string& line : split(readme.substr(begin, end - begin), '\n')) {
    if (line.size() < 2 || line[0] != '|') {
      heading.clear();
      continue;
    }
    std::vector<std::string> cells =
        split(line.substr(1, line.size() - (line.back() == '|' ? 2 : 1)), '|');
    for (std::string& c : cells) c = trimmed(c);
    if (heading.empty())
      heading = cells[0];
    else if (cells[0].rfind("---", 0) != 0)
      got[heading].push_back(cells);
  }
  EXPECT_EQ(want, got) << "the README's label tables and docs/labels.tsv differ";
}
