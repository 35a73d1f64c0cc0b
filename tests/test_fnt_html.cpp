// SPDX-License-Identifier: MIT
// mikeron-fnt's web page of a document: the machine's own glyphs beside the gaiji, drawn by a
// real browser with every dot on whole pixels.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cg.h"
#include "platform/sjis.h"
#include "tests/support/fnt_sets.h"
#include "tests/support/ft_face.h"

using namespace fnt_sets;

namespace {

// ASCII with the machine's yen sign and overline at 0x5C and 0x7E, half-width katakana, kanji,
// a NEC special character (row 13), an NEC-selected extension kanji, the gaiji at 0x7621 with
// a letter after it, and a tab.
const std::string Document =
    "ABC \\ ~ \xB1\xB2\xB3 \x82\xA0\x8A\xBF\x87\x40\xED\x40\xEB\x9F"
    "A\r\n"
    "x\ty<&>\r\n";

// One cell of the expected picture: 8 or 16 dots wide, 16 high.
struct Cell {
  int width;
  std::vector<uint8_t> rows;  // width / 8 bytes a row
};

// What the machine drew for each character of Document, read from its character generator
// by the Shift-JIS codes themselves; the gaiji from the set.
std::vector<std::vector<Cell>> machine_lines(const Pattern& gaiji) {
  std::vector<std::vector<Cell>> lines(1);
  const auto* b = reinterpret_cast<const uint8_t*>(Document.data());
  for (size_t i = 0; i < Document.size();) {
    uint8_t c = b[i];
    if (c == '\r') {
      i++;
    } else if (c == '\n') {
      lines.emplace_back();
      i++;
    } else if (c == '\t') {
      int column = 0;
      for (const Cell& k : lines.back()) column += k.width / 8;
      for (int n = 8 - column % 8; n > 0; n--)
        lines.back().push_back({8, std::vector<uint8_t>(16)});
      i++;
    } else if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      const uint8_t* p = cg_ank(c);
      lines.back().push_back({8, {p, p + 16}});
      i++;
    } else {
      uint16_t jis = sjis_to_jis(uint16_t(c << 8 | b[i + 1]));
      if (cg_is_user_code(jis)) {
        lines.back().push_back({16, gaiji});
      } else {
        bool half;
        const uint8_t* p = cg_glyph(jis, &half);
        lines.back().push_back({half ? 8 : 16, {p, p + (half ? 16 : 32)}});
      }
      i += 2;
    }
  }
  return lines;
}

// The picture of the lines, each dot scale x scale pixels: true where a dot is set.
std::vector<bool> picture(const std::vector<std::vector<Cell>>& lines, int scale, int* width,
                          int* height) {
  *width = 0;
  for (const auto& line : lines) {
    int w = 0;
    for (const Cell& c : line) w += c.width;
    *width = std::max(*width, w * scale);
  }
  *height = int(lines.size()) * 16 * scale;
  std::vector<bool> px(size_t(*width) * *height);
  for (size_t l = 0; l < lines.size(); l++) {
    int x0 = 0;
    for (const Cell& c : lines[l]) {
      for (int y = 0; y < 16; y++)
        for (int x = 0; x < c.width; x++)
          if (c.rows[y * (c.width / 8) + x / 8] >> (7 - x % 8) & 1)
            for (int sy = 0; sy < scale; sy++)
              for (int sx = 0; sx < scale; sx++)
                px[size_t((int(l) * 16 + y) * scale + sy) * *width + (x0 + x) * scale + sx] = true;
      x0 += c.width;
    }
  }
  return px;
}

int gray(uint32_t rgb) {
  return int((rgb >> 16 & 255) + (rgb >> 8 & 255) + (rgb & 255)) / 3;
}

// The fonts embedded in a page, in order.
std::vector<std::string> embedded_fonts(const std::string& dir, const std::string& page) {
  std::vector<std::string> fonts;
  for (size_t at = page.find("base64,"); at != std::string::npos;
       at = page.find("base64,", at + 1)) {
    write_file(dir + "/font.b64", page.substr(at + 7, page.find('"', at) - at - 7));
    if (run_process({"sh", "-c", "base64 -d font.b64 > font.ttf"}, dir).status != 0) break;
    fonts.push_back(read_file(dir + "/font.ttf"));
  }
  return fonts;
}

std::string exported_gaiji(const std::string& dir, const Pattern& gaiji) {
  write_file(dir + "/SET.FNT", records({{0x7621, gaiji}}));
  HeadlessRun ex = fnt({"export", "SET.FNT", "gaiji.ttf"}, dir);
  EXPECT_EQ(ex.status, 0) << ex.err;
  return dir + "/gaiji.ttf";
}

}  // namespace

// Chromium at 100 % and 200 %: the screenshot holds the machine's picture of the document
// exactly, every pixel black or white.
TEST(FntHtml, ChromiumDrawsEveryGlyphDotExactAtOneAndTwoTimes) {
  if (!have_program("chromium")) GTEST_SKIP() << "chromium is not installed";
  std::string err;
  std::string warning;
  ASSERT_EQ(cg_rom_installed_or_fonts("", cg_rom_cache_path(), &warning, &err), 0) << err;
  std::string dir = make_temp_dir();
  Pattern gaiji = all_codes()[0].second;
  exported_gaiji(dir, gaiji);
  write_file(dir + "/doc.txt", Document);
  HeadlessRun r = fnt({"text", "--html", "gaiji.ttf", "doc.txt", "doc.html"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = machine_lines(gaiji);
  for (int scale : {1, 2}) {
    SCOPED_TRACE(testing::Message() << scale * 100 << " %");
    std::string shot = dir + "/shot" + std::to_string(scale) + ".png";
    HeadlessRun c = run_process(
        {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
         "--user-data-dir=" + dir + "/profile",
         "--force-device-scale-factor=" + std::to_string(scale), "--window-size=320,200",
         "--screenshot=" + shot, "file://" + dir + "/doc.html"},
        dir);
    ASSERT_EQ(c.status, 0) << c.err;
    int sw = 0, sh = 0, pw = 0, ph = 0;
    std::vector<uint32_t> px = read_png(shot, &sw, &sh);
    ASSERT_EQ(sw, 320 * scale);
    std::vector<bool> want = picture(lines, scale, &pw, &ph);
    // Every pixel of the page is black or white: nothing is smoothed.
    int grey = 0;
    for (uint32_t p : px) grey += gray(p) > 16 && gray(p) < 239;
    EXPECT_EQ(grey, 0);
    // The picture lies somewhere near the top left, as a whole.
    int found = 0;
    for (int oy = 0; oy + ph <= sh && oy <= 40 * scale && !found; oy++) {
      for (int ox = 0; ox + pw <= sw && ox <= 40 * scale && !found; ox++) {
        bool same = true;
        for (int y = 0; y < ph && same; y++)
          for (int x = 0; x < pw && same; x++)
            same = (gray(px[size_t(oy + y) * sw + ox + x]) < 128) == want[size_t(y) * pw + x];
        if (same) found = 1;
      }
    }
    EXPECT_TRUE(found) << "the machine's picture of the document is not in " << shot;
  }
}

// Only the characters the document uses, each with the machine's width; the gaiji font first,
// as given; --modern-text embeds only the gaiji and says why the page may blur.
TEST(FntHtml, EmbedsTheMachinesGlyphsOfTheCharactersUsedOnly) {
  std::string dir = make_temp_dir();
  exported_gaiji(dir, all_codes()[0].second);
  write_file(dir + "/doc.txt", Document);
  ASSERT_EQ(fnt({"text", "--html", "gaiji.ttf", "doc.txt", "doc.html"}, dir).status, 0);
  std::string page = read_file(dir + "/doc.html");
  std::vector<std::string> fonts = embedded_fonts(dir, page);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_TRUE(fonts[0] == read_file(dir + "/gaiji.ttf"));
  EXPECT_NE(page.find("<pre>ABC \\ ~ \uFF71\uFF72\uFF73 \u3042\u6F22\u2460\u7E8A\uE000A\r\n"
                      "x\ty&lt;&amp;&gt;\r\n</pre>"),
            std::string::npos);

  // The machine's glyphs as WOFF (zlib-compressed tables), which the browsers' checker takes.
  EXPECT_EQ(fonts[1].substr(0, 4), "wOFF");
  if (have_program("ots-sanitize")) {
    write_file(dir + "/machine.woff", fonts[1]);
    HeadlessRun ots = run_process({"ots-sanitize", "machine.woff", "machine.ttf"}, dir);
    EXPECT_EQ(ots.status, 0) << ots.out << ots.err;
  }
  FtFace ft(fonts[1]);
  ASSERT_NE(ft.face, nullptr);
  FT_Face face = ft.face;
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
  struct Case {
    uint32_t unicode;
    int advance;  // pixels
  } cases[] = {{'A', 8},    {' ', 8},     {'\\', 8},    {'~', 8},     {'<', 8},
               {0xFF71, 8}, {0x3042, 16}, {0x6F22, 16}, {0x2460, 16}, {0x7E8A, 16}};
  std::vector<uint32_t> mapped;
  FT_UInt gid;
  for (FT_ULong u = FT_Get_First_Char(face, &gid); gid; u = FT_Get_Next_Char(face, u, &gid))
    mapped.push_back(uint32_t(u));
  // A B C x y < & > space \ ~ ｱ ｲ ｳ あ 漢 ① 纊: no gaiji, no tab or line end.
  EXPECT_EQ(mapped.size(), 18u);
  EXPECT_EQ(face->num_glyphs, 19);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.unicode);
    ASSERT_NE(FT_Get_Char_Index(face, c.unicode), 0u);
    ASSERT_EQ(FT_Load_Char(face, c.unicode, FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(face->glyph->advance.x, c.advance * 64);
  }
  EXPECT_EQ(FT_Get_Char_Index(face, 0xE000), 0u);

  HeadlessRun modern =
      fnt({"text", "--html", "gaiji.ttf", "--modern-text", "doc.txt", "modern.html"}, dir);
  ASSERT_EQ(modern.status, 0) << modern.err;
  std::string modern_page = read_file(dir + "/modern.html");
  EXPECT_EQ(embedded_fonts(dir, modern_page).size(), 1u);
  EXPECT_NE(modern_page.find("may fall between pixels and blur"), std::string::npos);
  HeadlessRun alone = fnt({"text", "--modern-text", "doc.txt", "plain.txt"}, dir);
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("--modern-text is for a page made with --html only"), std::string::npos);
}
