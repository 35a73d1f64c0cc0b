// SPDX-License-Identifier: MIT
// Where the program takes Ctrl+Z and Ctrl+Y: between operations, on the screen on show.
#include "app/shell.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/gr.h"
#include "platform/ms.h"

// The grids are drawn as their operations draw them, cell by cell with the previews, on page 0
// (where the code table's page 1 is on show, unseen until the main screen is back).
void history_point(int16_t screen) {
  static int16_t last = SCREEN_MAIN;
  if (screen == SCREEN_SAME) screen = last;
  last = screen;
  int16_t changed = hist_poll();
  if (!changed) return;
  if (changed & HIST_USER_CHARS) UnsavedChanges = 1;
  if (!(changed & (HIST_EDIT_GRID | HIST_REF_GRID))) return;
  ms_hide();
  if (screen == SCREEN_CODE_TABLE) gr_set_active_page(0);
  if (changed & HIST_EDIT_GRID) grid_load_edit(nullptr);
  if (changed & HIST_REF_GRID) grid_load_ref(nullptr);
  if (screen == SCREEN_CODE_TABLE) gr_set_active_page(1);
  ms_show();
}
