// SPDX-License-Identifier: MIT
// PC-98 Shift-JIS documents as UTF-8 text and as a page for the browser.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A place in the input that has no character: its offset and what is wrong there.
struct TextProblem {
  size_t offset;
  std::string what;
};

// The document as UTF-8: the user codes as their private-use characters, CR LF kept, a final
// 0x1A dropped; every byte that is not Shift-JIS, and every code with no character, as U+FFFD,
// each listed in problems.
std::string sjis_document_to_utf8(const std::vector<uint8_t>& in,
                                  std::vector<TextProblem>* problems);

// A standalone HTML page that shows the text with the gaiji drawn by the given font, embedded.
std::string html_page(const std::string& title, const std::string& utf8,
                      const std::vector<uint8_t>& ttf);
