// SPDX-License-Identifier: MIT
// Building the web page of a document: its fonts embedded, its text escaped.
#include "fnt/html_page.h"

#include "fnt/machine_glyphs.h"
#include "fnt/ttf_writer.h"
#include "fnt/woff.h"

namespace {

// Builds a standalone page as one string, with the text escaped into a pre element and the fonts
// as base64 data URLs in the style sheet. Unless modern_text is set, the characters found in the
// text become machine glyphs, then a TrueType font, then a WOFF. That chain runs before the page
// is first assigned, so a failure in it leaves the caller's page untouched.
std::string base64(const std::vector<uint8_t>& data) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    // Three bytes make a 24-bit group cut into four 6-bit indexes, missing bytes counting as zero:
    // the single byte 0x4D gives 0x4D0000, written "TQ==".
    uint32_t v = uint32_t(data[i]) << 16;
    if (i + 1 < data.size()) v |= uint32_t(data[i + 1]) << 8;
    if (i + 2 < data.size()) v |= data[i + 2];
    out += table[v >> 18 & 63];
    out += table[v >> 12 & 63];
    out += i + 1 < data.size() ? table[v >> 6 & 63] : '=';
    out += i + 2 < data.size() ? table[v & 63] : '=';
  }
  return out;
}

std::string html_escape(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// The characters of the Basic Multilingual Plane that the text uses, ascending.
std::vector<uint32_t> characters_used(const std::string& utf8) {
  // One flag for each code point, so repeats collapse and the scan at the end yields ascending
  // order.
  std::vector<bool> used(0x10000);
  for (size_t i = 0; i < utf8.size();) {
    uint8_t b = uint8_t(utf8[i]);
    // The lead byte alone sets the length, so the input must be valid UTF-8: E3 81 82 gives n = 3
    // and u = 3, then 0xC1, then 0x3042. The size test in the loop below stops a sequence cut off
    // at the end.
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t u = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < n && i + k < utf8.size(); k++) u = u << 6 | (uint8_t(utf8[i + k]) & 0x3F);
    if (u < 0x10000) used[u] = true;
    i += size_t(n);
  }
  std::vector<uint32_t> out;
  for (uint32_t u = 0; u < 0x10000; u++)
    if (used[u]) out.push_back(u);
  return out;
}

// A font of the page: format "truetype" or "woff".
std::string font_face(const char* family, const std::vector<uint8_t>& font, const char* format,
                      const char* range) {
  std::string s = "@font-face {\n  font-family: \"" + std::string(family) + "\";\n";
  s += std::string("  src: url(\"data:font/") + (format[0] == 'w' ? "woff" : "ttf") + ";base64," +
       base64(font) + "\") format(\"" + format + "\");\n";
  // With no range the font is offered every character, as the machine font is.
  if (range) s += "  unicode-range: " + std::string(range) + ";\n";
  return s + "}\n";
}

}  // namespace

int html_page(const std::string& title, const std::string& utf8,
              const std::vector<uint8_t>& gaiji_ttf, bool modern_text, std::string* page,
              std::string* err) {
  std::vector<uint8_t> machine_woff;
  if (!modern_text) {
    std::vector<TtfCharacter> glyphs;
    if (machine_glyphs(characters_used(utf8), &glyphs, err) != 0) return -1;
    TtfOptions o;
    o.family = "Mikeron PC-98";
    o.bitmap_strike = false;  // the browsers' font checkers drop it
    std::vector<uint8_t> ttf;
    if (ttf_characters_font_bytes(glyphs, o, &ttf, err) != 0) return -1;
    machine_woff = woff_from_sfnt(ttf);
  }
  std::string& p = *page;
  p = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
  p += "<title>" + html_escape(title) + "</title>\n";
  if (modern_text)
    p += "<!-- The browser's fonts draw the text: their widths are no whole number of the\n"
         "     machine's 8-dot cells, so the gaiji after them may fall between pixels and blur. "
         "-->\n";
  // The range limits this font to the 188 gaiji, so although it comes first in both family lists,
  // other characters pass on to the next family.
  p += "<style>\n" + font_face("mikeron gaiji", gaiji_ttf, "truetype", "U+E000-E0BB");
  if (modern_text) {
    p += "pre {\n  font-family: \"mikeron gaiji\", monospace;\n  font-size: 16px;\n";
  } else {
    // The machine's text rows: 16 pixels each, the baseline 14 below their top.
    p += font_face("mikeron pc-98", machine_woff, "woff", nullptr);
    // The order matters: gaiji first, then the machine's glyphs, and monospace for what the
    // machine font leaves out, such as characters beyond U+FFFF.
    p += "pre {\n  font-family: \"mikeron gaiji\", \"mikeron pc-98\", monospace;\n";
    p += "  font-size: 16px;\n  line-height: 16px;\n  font-kerning: none;\n";
  }
  p += "  white-space: pre-wrap;\n}\n</style>\n</head>\n<body>\n<pre>";
  p += html_escape(utf8);
  p += "</pre>\n</body>\n</html>\n";
  return 0;
}
