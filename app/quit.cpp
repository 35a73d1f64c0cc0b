// SPDX-License-Identifier: MIT
// The quit procedure behind the FILE menu's 終了: the unsaved-changes prompt and the end.
#include "app/menu_bar.h"
#include "app/shell.h"
#include "platform/bell.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/ms.h"
#include "platform/sys.h"
#include "platform/tx.h"

// Waits until the button that is down now comes up; the position of the last poll.
static void wait_release(bool right_button, int16_t* x, int16_t* y) {
  for (;;) {
    int16_t left, right;
    ms_get_state(x, y, &left, &right);
    if (!(right_button ? right : left)) return;
  }
}

// The answer to the prompt: 'y' or 'n' (either case), by key or by a click on the letter.
static int wait_answer() {
  for (;;) {
    int key = kb_poll();
    if (key) {
      if (key == 'y' || key == 'Y' || key == 'n' || key == 'N') return key;
      beep();
      continue;
    }
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (right) {
      wait_release(true, &x, &y);
      return 'n';
    }
    if (left) {
      wait_release(false, &x, &y);
      if (x > 448 && x < 456 && y > 384 && y < 400) return 'y';
      if (x > 464 && x < 472 && y > 384 && y < 400) return 'n';
    }
  }
}

int16_t quit_program() {
  ms_set_pos(452, 392);  // on the prompt's "y"
  highlight_button(9, 0);
  kb_flush();
  int answer = 'y';
  if (UnsavedChanges) {
    tx_set_attr(0x43);
    tx_locate(20, 24);
    // "セーブしてませんがよろしいですか？ (y/n)": columns 20-59, "y" at 56, "n" at 58.
    tx_puts(
        "\x83\x5A\x81\x5B\x83\x75\x82\xB5\x82\xC4\x82\xDC\x82\xB9\x82\xF1\x82\xAA\x82\xE6\x82"
        "\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81\x48 (y/n)");
    answer = wait_answer();
  }
  for (int col = 20; col <= 50; col += 10) {
    tx_locate(col, 24);
    tx_puts("          ");
  }
  if (answer == 'n' || answer == 'N') return -1;
  ms_hide();
  gr_remap_palette(0, 0);
  tx_set_attr(0xE1);
  gr_clear(0);
  tx_cursor(1);
  con_write("\x1B[>1l");  // function-key line back on
  sys_exit(0);
}
