// SPDX-License-Identifier: MIT
// The drive chooser: the drive letters on row 8, one of which a click makes the browsed drive.
#include "app/menu_bar.h"
#include "app/screen.h"
#include "fontfile/browser.h"
#include "platform/ms.h"
#include "platform/tx.h"

static int drive_column(int letter) {
  return 14 + 2 * (letter - 'A');
}

// The two blanks of label 3 over the letters after A, in the attribute the writes before left;
// A's column is the one where the browsed drive is shown.
static void hide_other_letters() {
  for (int letter = 'B'; letter <= LastDriveLetter; letter++) {
    tx_locate(drive_column(letter), 8);
    tx_puts(MenuLabels[3]);
  }
}

// The drive letter under a click, or 0 beside the letters.
static int drive_at(int x, int y) {
  if (y < 128 || y > 144 || x < 112) return 0;
  int k = (x - 112) / 16;
  if (x > 120 + 16 * k || 'A' + k > LastDriveLetter) return 0;
  return 'A' + k;
}

void choose_drive() {
  // Each letter is written as label 3 with the letter in its first character for the moment.
  tx_set_attr(0x81);
  for (int letter = 'A'; letter <= LastDriveLetter; letter++) {
    MenuLabels[3][0] = char(letter);
    tx_locate(drive_column(letter), 8);
    tx_puts(MenuLabels[3]);
  }
  MenuLabels[3][0] = ' ';
  int current = CurrentPath[0];
  if (current >= 'A' && current <= LastDriveLetter) {
    char shown[2] = {char(current), 0};
    put_at(drive_column(current), 8, 0x85, shown);
  }
  tx_set_attr(0xE1);

  // Each button counts on its release after a press seen here.
  bool left_down = false, right_down = false;
  for (;;) {
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (right) {
      right_down = true;
    } else if (right_down) {
      hide_other_letters();
      char two[3] = {CurrentPath[0], CurrentPath[0] ? CurrentPath[1] : '\0', 0};
      put_at(14, 8, 0x81, two);
      return;
    }
    if (left) {
      left_down = true;
    } else if (left_down) {
      left_down = false;
      int letter = drive_at(x, y);
      if (letter == 0) continue;
      CurrentPath[0] = char(letter);
      CurrentPath[1] = ':';
      CurrentPath[2] = '\\';
      CurrentPath[3] = 0;
      FileCount = list_directory(CurrentPath);
      ListTop = 0;
      hide_other_letters();
      return;
    }
  }
}
