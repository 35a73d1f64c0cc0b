// SPDX-License-Identifier: MIT
// The menu bar as the page's help reads it: the ten labels the screen shows and the button the
// machine's pointer is on, told to the page whenever either changes.
#include "frontends/fe_web_menu.h"

#include <emscripten.h>

#include <string>

#include "app/menu_bar.h"
#include "platform/ms.h"
#include "platform/sjis.h"
#include "platform/tx.h"

enum {
  LABEL_ROW = 4,  // the text row of the menu bar's labels
  BUTTON_COLS = 8,
};

// The page's help listens for this event (detail: the button, then the ten labels, by tabs).
EM_JS(void, web_menu, (const char* text),
      { document.dispatchEvent(new CustomEvent('mikeron-menu', {detail : UTF8ToString(text)})); });

// The text of one button's cells, in UTF-8, without the blanks around it.
static std::string button_text(int p) {
  std::string s;
  for (int col = BUTTON_COLS * p; col < BUTTON_COLS * (p + 1); col++) {
    const TextCell& c = Tx.cell[LABEL_ROW][col];
    if (!(c.attr & 1) || c.kind == CELL_RIGHT)
      continue;  // a hidden cell, a full-width's right half
    if (c.kind == CELL_SINGLE)
      s += c.code >= 0xA1 && c.code <= 0xDF ? utf8_of(0xFF61 + c.code - 0xA1)
           : c.code > 0x20 && c.code < 0x7F ? std::string(1, char(c.code))
                                            : std::string(" ");
    else
      s += jis_to_utf8(c.code);
  }
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

void fe_web_menu_watch() {
  static std::string told;
  std::string now = std::to_string(menu_bar_hit(int16_t(Ms.x), int16_t(Ms.y)));
  for (int p = 0; p < 10; p++) now += "\t" + button_text(p);
  if (now == told) return;
  told = now;
  web_menu(now.c_str());
}
