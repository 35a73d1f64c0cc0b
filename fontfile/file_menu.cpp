// SPDX-License-Identifier: MIT
// The FILE screen: its layout, its polling loop and the commands 書込 and 読込.
#include "fontfile/file_menu.h"

#include "app/menu_bar.h"
#include "app/screen.h"
#include "app/shell.h"
#include "fontfile/browser.h"
#include "fontfile/font_file.h"
#include "history/history.h"
#include "platform/bell.h"
#include "platform/dos.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"

enum { SAVE_POSITION = 6, LOAD_POSITION = 7, BACK_POSITION = 8, QUIT_POSITION = 9 };

static bool inside(int x, int y, int x1, int y1, int x2, int y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// When start-up could not store an overlong current directory, the browser starts at the root
// of the current drive.
static void root_when_no_path() {
  if (CurrentPath[0]) return;
  char dir[260];
  char drive = get_current_dir(dir, sizeof dir) == 0 ? dir[0] : 'A';
  CurrentPath[0] = drive;
  CurrentPath[1] = ':';
  CurrentPath[2] = '\\';
  CurrentPath[3] = 0;
}

int16_t draw_file_screen() {
  // The grid lines and dots vanish into the background; the frame drawn in colour 12 shows.
  gr_remap_palette(2, EditorPalette[0]);
  gr_remap_palette(4, EditorPalette[0]);
  gr_remap_palette(12, EditorPalette[2]);
  // The grid captions and the main screen's file-name line.
  for (int col : {16, 20, 56, 60}) put_plain(col, 23, MenuLabels[0]);
  for (int col = 0; col <= 36; col += 4) put_plain(col, 24, MenuLabels[0]);
  draw_file_name_line(5, 23);
  root_when_no_path();
  return list_directory(CurrentPath);
}

static void busy_message_on() {
  put_at(30, 24, 0x43, MenuLabels[53]);
}

static void busy_message_off() {
  for (int col = 30; col <= 50; col += 10) put_plain(col, 24, "          ");
}

void save_command(int16_t p) {
  highlight_button(p, 0);
  if (!CurrentFileName[0]) return;
  busy_message_on();
  // A failed save keeps the unsaved-changes warning of the quit prompt.
  if (save_font_file() == 0)
    UnsavedChanges = 0;
  else
    beep();
  busy_message_off();
}

void load_command(int16_t p) {
  highlight_button(p, 0);
  if (!CurrentFileName[0]) return;
  hist_begin(HIST_LOAD, 0, 0, CurrentFileName);
  busy_message_on();
  load_font_file();
  busy_message_off();
}

// A released click outside the menu bar, in the order the regions are tested.
static void click_at(int x, int y) {
  if (inside(x, y, 112, 128, 119, 143))
    choose_drive();
  else if (inside(x, y, 544, 128, 559, 143))
    list_previous();
  else if (inside(x, y, 576, 128, 591, 143))
    list_next();
  else if (inside(x, y, 32, 368, 607, 383))
    edit_file_name();
  else if (inside(x, y, 40, 176, 599, 351))
    list_pick(int16_t(x), int16_t(y));
}

void file_menu(int16_t position) {
  static const int16_t labels[10] = {0, 0, 0, 0, 0, 0, 49, 50, 51, 52};  // 書込 読込 戻る 終了
  submenu_write_labels(labels);
  draw_file_screen();
  highlight_button(position, 0);

  int16_t current = -1;
  bool latch = false;
  for (;;) {
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (right) break;
    if (!left) history_point(SCREEN_FILE);
    if (menu_bar_hit(x, y) >= 0) {
      current = track_button(current);
      if (current == SAVE_POSITION) {
        save_command(current);
        current = -1;
      } else if (current == LOAD_POSITION) {
        load_command(current);
        current = -1;
      } else if (current == BACK_POSITION) {
        break;
      } else if (current == QUIT_POSITION) {
        quit_program();
        current = -1;
      }
      // A press that ended on the bar is not a click elsewhere.
      latch = false;
      continue;
    }
    if (left) {
      latch = true;
    } else if (latch) {
      latch = false;
      click_at(x, y);
    }
  }
  if (current >= 0) highlight_button(current, 0);
  redraw_main_screen();
}
