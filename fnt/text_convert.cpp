// SPDX-License-Identifier: MIT
// Converting a PC-98 Shift-JIS document.
#include "fnt/text_convert.h"

#include <cstdio>

#include "platform/sjis.h"

namespace {

bool lead_byte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

bool trail_byte(uint8_t b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

std::string byte_hex(uint8_t b) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02X", b);
  return s;
}

}  // namespace

std::string sjis_document_to_utf8(const std::vector<uint8_t>& in,
                                  std::vector<TextProblem>* problems) {
  static const std::string replacement = utf8_of(0xFFFD);
  size_t n = in.size();
  if (n > 0 && in[n - 1] == 0x1A) n--;  // DOS's end-of-file mark
  std::string out;
  out.reserve(n + n / 2);
  for (size_t i = 0; i < n;) {
    uint8_t b = in[i];
    if (b < 0x80) {
      out += char(b);
      i++;
    } else if (b >= 0xA1 && b <= 0xDF) {
      out += utf8_of(0xFF61 + (b - 0xA1));  // half-width katakana
      i++;
    } else if (lead_byte(b) && i + 1 < n && trail_byte(in[i + 1])) {
      uint16_t sjis = uint16_t(b << 8 | in[i + 1]);
      // The machine's own forms: the user codes, the half-width rows, CP932 for the rest
      // (which holds the NEC special characters and the NEC-selected extension kanji).
      std::string c = jis_to_utf8(sjis_to_jis(sjis));
      if (c == replacement) {
        char what[64];
        std::snprintf(what, sizeof what, "Shift-JIS %04X has no character", unsigned(sjis));
        problems->push_back({i, what});
      }
      out += c;
      i += 2;
    } else {
      if (lead_byte(b))
        problems->push_back(
            {i, "lead byte " + byte_hex(b) +
                    (i + 1 < n ? " before " + byte_hex(in[i + 1]) + ", which cannot follow it"
                               : std::string(" at the end of the file"))});
      else
        problems->push_back({i, "byte " + byte_hex(b) + " is not Shift-JIS"});
      out += replacement;
      i++;
    }
  }
  return out;
}

namespace {

std::string base64(const std::vector<uint8_t>& data) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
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
  out.reserve(s.size());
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

}  // namespace

std::string html_page(const std::string& title, const std::string& utf8,
                      const std::vector<uint8_t>& ttf) {
  std::string page;
  page += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<title>" + html_escape(title) + "</title>\n<style>\n";
  page += "@font-face {\n  font-family: \"mikeron gaiji\";\n";
  page += "  src: url(\"data:font/ttf;base64," + base64(ttf) + "\") format(\"truetype\");\n";
  page += "  unicode-range: U+E000-E0BB;\n}\n";
  page += "pre {\n  font-family: \"mikeron gaiji\", monospace;\n  font-size: 16px;\n";
  page += "  white-space: pre-wrap;\n}\n</style>\n</head>\n<body>\n<pre>";
  page += html_escape(utf8);
  page += "</pre>\n</body>\n</html>\n";
  return page;
}
