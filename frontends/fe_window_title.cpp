// SPDX-License-Identifier: MIT
// The window's title, following the font file that the program names (at start, or on its FILE
// screen), as the program names it: the name with ".FNT" after it.
#include "frontends/fe_window_title.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sjis.h"
#include "platform/sys.h"

static std::string Shown = "\x01";  // no name the program can have: the first call sets it

std::string title_for(const std::string& name) {
  if (name.empty()) return "mikeron";
  std::string utf8;
  for (size_t i = 0; i < name.size(); i++) {
    uint8_t b = uint8_t(name[i]);
    uint16_t jis = i + 1 < name.size() ? sjis_to_jis(uint16_t(b << 8 | uint8_t(name[i + 1]))) : 0;
    if (jis != 0) {
      utf8 += jis_to_utf8(jis);
      i++;
    } else if (b >= 0xA1 && b <= 0xDF) {
      utf8 += utf8_of(0xFF61 + (b - 0xA1));  // half-width katakana
    } else if (b >= 0x20 && b < 0x7F) {
      utf8 += char(b);
    } else {
      utf8 += "?";
    }
  }
  return "mikeron - " + utf8 + ".FNT";
}

void title_follow_document(SDL_Window* win) {
  const char* name = sys_document_name();
  if (Shown == name) return;
  Shown = name;
  SDL_SetWindowTitle(win, title_for(Shown).c_str());
}
