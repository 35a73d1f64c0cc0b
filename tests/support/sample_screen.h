// SPDX-License-Identifier: MIT
// A typical editor screen drawn through the machine's services, for the frame benchmarks and
// tests: the character generator's ROM must be built first.
#pragma once
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"

// Two 16 x 16 grids of ruled cells, ten menu boxes, a title, labels and captions in several
// attributes, and the pointer shown.
inline void draw_sample_editor_screen() {
  gr_power_on();
  tx_power_on();
  ms_power_on(true);
  Tx.fkey_line = false;
  Tx.cursor = false;
  const uint32_t palette[16] = {0x040000, 0x00000A, 0x000F0F, 0x00000A, 0x0C0C0C, 0x00000A,
                                0x06000C, 0x00000A, 0x0F000F, 0x00000A, 0x000F0F, 0x00000A,
                                0x040000, 0x00000A, 0x000000, 0x000000};
  gr_remap_all_palette(palette);
  gr_clear(0);
  gr_set_color(10);
  for (int g = 0; g < 2; g++) {
    int left = 32 + g * 320;
    for (int i = 0; i <= 16; i++) {
      gr_move_to(left + i * 16, 112);
      gr_line_to(left + i * 16, 368);
      gr_move_to(left, 112 + i * 16);
      gr_line_to(left + 256, 112 + i * 16);
    }
  }
  gr_set_color(6);
  for (int p = 0; p < 10; p++) gr_rectangle(2, 8 + p * 64, 56, 56 + p * 64, 88);
  tx_locate(19, 1);
  tx_set_attr(0xA1);
  tx_puts(
      "\x8A\x4F\x8E\x9A\x83\x74\x83\x48\x83\x93\x83\x67\x83\x47\x83\x66\x83\x42\x83\x5E\x81"
      "\x5B\x81\x77\x83\x7E\x83\x50\x83\x8D\x83\x93\x81\x78  Ver 2.0");
  tx_set_attr(0x81);
  const char* labels[10] = {"\x94\xBD\x93\x5D", "\x8D\x87\x90\xAC",
                            "\x88\xDA\x93\xAE", "\x8F\xC1\x8B\x8E",
                            "\x8E\x51\x8F\xC6", "\x8C\xC4\x8F\x6F",
                            "\x93\x6F\x98\x5E", "\x96\x95\x8F\xC1",
                            "\x95\xD2\x8F\x57", "FILE"};
  for (int p = 0; p < 10; p++) {
    tx_locate(8 * p + 2, 4);
    tx_puts(labels[p]);
  }
  tx_set_attr(0xC5);
  tx_locate(16, 23);
  tx_puts("\x8E\x51\x81\x40\x8F\xC6");
  tx_locate(56, 23);
  tx_puts("\x95\xD2\x81\x40\x8F\x57");
  tx_set_attr(0x21);
  tx_locate(0, 24);
  tx_puts("Font file:");
  tx_set_attr(0xE3);
  tx_puts("          NONAME");
  ms_show();
  ms_host_move(300, 200);
}
