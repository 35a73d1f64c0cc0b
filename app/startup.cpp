// SPDX-License-Identifier: MIT
// The program's entry: start-up in its fixed order, and the flags the whole program shares.
#include <cstring>

#include "app/screen.h"
#include "app/shell.h"
#include "fontfile/browser.h"
#include "fontfile/font_file.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/cg.h"
#include "platform/dos.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/sys.h"
#include "platform/tx.h"

int16_t UnsavedChanges = 0;
uint8_t ExtRowsPresent = 0;

// The order is part of the behaviour: the font file is in the character generator before
// anything is shown and before the mouse is looked for, and the screen is drawn unseen.
void mikeron_main(int argc, char** argv) {
  sys_share_document(CurrentFileName, &UnsavedChanges);
  hist_open();
  // A name with no room left for ".FNT" is refused whole rather than cut to another name.
  if (argc >= 2 && std::strlen(argv[1]) <= FILE_NAME_MAX) {
    std::strcpy(CurrentFileName, argv[1]);
    hist_begin(HIST_START_LOAD, 0, 0, CurrentFileName);
    load_font_file();
    hist_end();
  }
  tx_clear(' ', 0xE1);
  tx_cursor(0);
  con_write("\x1B[>1h");  // function-key line off: row 24 is the program's
  if (!ms_reset()) {
    tx_set_attr(0x41);
    tx_puts("\x83\x7D\x83\x45\x83\x58\x82\xAA\x8E\x67\x82\xA6\x82\xDC\x82\xB9\x82\xF1\x81\x42");
    tx_set_attr(0xE1);  // "マウスが使えません。" at (0, 0), where no locate has moved the text
    sys_exit(1);
  }
  gr_set_mode(0x65);
  tx_display(1);  // the mode switch turned the text off
  gr_remap_all_palette(EditorPalette);
  static const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  gr_set_fill_mask(solid);
  ms_set_pos(320, 200);
  ms_set_cursor(0);
  LastDriveLetter = uint8_t(probe_last_drive());
  // A machine without the extension rows reads 0xFF in every byte of their patterns.
  cg_read_pattern(0x7921, GlyphBuffer);
  ExtRowsPresent = GlyphBuffer[2] == 0xFF ? 0 : 1;
  for (int row = 0; row < 16; row++)
    for (int col = 0; col < 16; col++) EditGrid[16 * row + col] = RefGrid[16 * row + col] = 0;
  gr_display(0);
  draw_static_screens();
  gr_display(1);
  redraw_main_screen();
  get_current_dir(CurrentPath, PATH_BYTES);
  main_loop();
}
