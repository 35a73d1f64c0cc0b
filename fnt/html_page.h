// SPDX-License-Identifier: MIT
// A document as a standalone web page that shows it as the PC-98 screen did.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The page of a document's UTF-8 text (as the text conversion writes it): the gaiji drawn by
// gaiji_ttf and every other character the text uses by the machine's own glyphs, both fonts
// embedded and the second holding only those characters, so that every glyph's dots fall on
// whole pixels. With modern_text the browser's own fonts draw all but the gaiji. -1 with a
// message when the machine's glyphs cannot be had.
int html_page(const std::string& title, const std::string& utf8,
              const std::vector<uint8_t>& gaiji_ttf, bool modern_text, std::string* page,
              std::string* err);
