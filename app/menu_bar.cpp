// SPDX-License-Identifier: MIT
// The menu bar: its hit test, the button frames, following a choice, and the sub-menu protocol.
#include "app/menu_bar.h"

#include "app/shell.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"

int16_t menu_bar_hit(int16_t x, int16_t y) {
  if (x < 8 || x > 631 || y < 56 || y > 87 || (x - 8) % 64 >= 48) return -1;
  return int16_t((x - 8) / 64);
}

void draw_button_frame(int16_t p, int16_t on) {
  if (p < 0 || p > 9) return;
  gr_set_color(on ? 8 : 6);
  gr_rectangle(2, 64 * p + 8, 56, 64 * p + 56, 88);
}

void highlight_button(int16_t p, int16_t on) {
  ms_hide();
  draw_button_frame(p, on);
  ms_show();
}

// Returns the position highlighted when the left button comes up after a press seen during
// the call; -1 as soon as the pointer leaves the bar, -2 on a right press. The hit test here is
// one pixel wider than the bar's own, so the frame's right edge still holds the button.
int16_t track_button(int16_t current) {
  bool pressed = false;
  for (;;) {
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (right) {
      highlight_button(current, 0);
      return -2;
    }
    if (!left && pressed) return current;
    if (left) pressed = true;
    if (!pressed) history_point(SCREEN_SAME);  // no choice begun: between operations
    if (x < 8 || x > 631 || y < 56 || y > 87 || (x - 8) % 64 > 48) {
      highlight_button(current, 0);
      return -1;
    }
    int16_t p = int16_t((x - 8) / 64);
    if (p != current) {
      highlight_button(current, 0);
      highlight_button(p, 1);
      current = p;
    }
  }
}

static void write_label(int16_t p, int16_t label) {
  tx_locate(8 * p + 2, 4);
  tx_puts(MenuLabels[label]);
}

void draw_main_labels() {
  tx_set_attr(0x81);
  for (int16_t p = 0; p <= 9; p++) write_label(p, int16_t(4 + p));
}

void submenu_write_labels(const int16_t labels[10]) {
  tx_set_attr(0x81);
  for (int16_t p = 0; p <= 9; p++)
    if (labels[p] >= 0) write_label(p, labels[p]);
}

void submenu_run(int16_t cur, SubmenuChoice choose) {
  for (;;) {
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (right) break;
    if (!left) history_point(SCREEN_MAIN);
    if (menu_bar_hit(x, y) < 0) continue;
    // Tracking starts at once, whatever the left button's state: it waits for a new click.
    cur = track_button(cur);
    if (cur >= 0 && choose(cur) == SUBMENU_LEAVE) break;
  }
  highlight_button(cur, 0);
  draw_main_labels();
}
