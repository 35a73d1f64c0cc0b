// SPDX-License-Identifier: MIT
// The name editor of the FILE screen: the current font file name typed on row 23.
#include <cstring>

#include "app/screen.h"
#include "fontfile/browser.h"
#include "fontfile/file_menu.h"
#include "fontfile/font_file.h"
#include "platform/bell.h"
#include "platform/kb.h"
#include "platform/ms.h"
#include "platform/sjis.h"
#include "platform/tx.h"

static char EditText[FILE_NAME_BYTES];

// Bytes that start a two-byte character in this editor.
static bool is_lead_byte(int b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE1 && b <= 0xFF);
}

// The start: the current name, or else the browsed directory with a backslash for the name to
// follow (nothing when that would not leave room for a name).
static void start_text() {
  std::strcpy(EditText, CurrentFileName);
  if (EditText[0]) return;
  size_t n = std::strlen(CurrentPath);
  bool slash = sjis_ends_with_backslash(CurrentPath);
  if (n == 0 || n + (slash ? 0 : 1) >= FILE_NAME_MAX) return;
  std::strcpy(EditText, CurrentPath);
  if (!slash) std::strcat(EditText, "\\");
}

// The column after the cursor as last drawn.
static int DrawnEnd;

static void draw_text() {
  // Blanks in the attribute the writes before them left: the first time what the FILE screen
  // left, afterwards the cursor's.
  for (int col = 15; col <= 55; col += 10) {
    tx_locate(col, 23);
    tx_puts("          ");
  }
  // A long text reaches past column 64; without these blanks a Backspace over its last two-byte
  // character would leave the old cursor standing there.
  for (int col = 65; col < DrawnEnd; col++) {
    tx_locate(col, 23);
    tx_puts(" ");
  }
  tx_locate(15, 23);
  tx_set_attr(0xA1);
  tx_puts(EditText);
  DrawnEnd = 15 + int(std::strlen(EditText));
  tx_locate(DrawnEnd, 23);
  tx_set_attr(0xE3);
  tx_puts("_ ");
  DrawnEnd += 2;
}

static void remove_last_character() {
  size_t n = std::strlen(EditText), i = 0, last = 0;
  while (i < n) {
    last = i;
    i += is_lead_byte(uint8_t(EditText[i])) && i + 1 < n ? 2 : 1;
  }
  EditText[last] = 0;
}

// Appends one or two bytes, or beeps when the text would grow past what a name may hold.
static void append(const char* bytes, size_t count) {
  size_t n = std::strlen(EditText);
  if (n + count > FILE_NAME_MAX) {
    beep();
    return;
  }
  std::memcpy(EditText + n, bytes, count);
  EditText[n + count] = 0;
}

// A key, or 0 when the right button ended the wait (after its release).
static int wait_key() {
  for (;;) {
    int key = kb_poll();
    if (key) return key;
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (!right) continue;
    while (right) ms_get_state(&x, &y, &left, &right);
    return 0;
  }
}

int16_t edit_file_name() {
  start_text();
  DrawnEnd = 0;
  kb_flush();
  kb_want_text(true);
  for (;;) {
    draw_text();
    int key = wait_key();
    if (key == 0 || key == 0x1B) {
      kb_want_text(false);
      draw_file_name_line(5, 23);
      return -1;
    }
    if (key == 0x0D) break;
    if (key == 0x08) {
      remove_last_character();
    } else if (is_lead_byte(key)) {
      int second = kb_poll();
      if (second == 0) {
        beep();  // a lead byte without its second byte names nothing
        continue;
      }
      char pair[2] = {char(key), char(second)};
      append(pair, 2);
    } else if (key == '.') {
      beep();  // the extension is never typed
    } else {
      char one = char(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
      append(&one, 1);
    }
  }
  kb_want_text(false);
  std::strcpy(CurrentFileName, EditText);
  tx_locate(15 + int(std::strlen(EditText)), 23);
  tx_puts("  ");
  draw_file_name_line(5, 23);
  return 0;
}
