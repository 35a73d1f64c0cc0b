// SPDX-License-Identifier: MIT
// The window's frame composed again only where it may have changed: after every kind of change
// it is the frame composed whole, and it names exactly the lines that differ.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/cg.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"
#include "tests/support/sample_screen.h"

namespace {

// Runs one long series of screen changes and composes the picture in two ways after each:
// frame_compose_changes brings a buffer kept from step to step up to date, and frame_compose fills
// a second one from nothing. The two must be equal, and the lines reported must be those where the
// second differs from its own previous step. The steps act on shared machine state, so each builds
// on what the earlier ones left, and moving one changes what the later ones test.
struct Step {
  const char* what;
  std::function<void()> change;
  bool blink_on = true;
  bool with_pointer = true;
  bool shows = true;  // the change is visible
};

void editor_like_screen() {
  std::string err;
  ASSERT_EQ(cg_rom_from_fonts(&err), 0) << err;
  cg_power_on();
  draw_sample_editor_screen();
}

TEST(FrameChanges, EveryKindOfChangeGivesTheWholeFrameAndNamesItsLines) {
  editor_like_screen();
  static const uint8_t user_glyph[34] = {0x02, 0x02, 0xFF, 0xFF, 0x80, 0x01, 0x80, 0x01};
  const Step steps[] = {
      {"the first frame", [] {}},
      {"nothing changed", [] {}, true, true, false},
      {"a dot in the edit grid", [] { gr_rectangle(3, 361, 121, 366, 126); }},
      {"a line on the page not shown",
       [] {
         // Drawing goes to the active page, here 1, while page 0 is still the visual one, so no
         // line may be reported until the next step switches the visual page.
         gr_set_active_page(1);
         gr_move_to(0, 10);
         gr_line_to(639, 300);
       },
       true, true, false},
      {"that page shown", [] { gr_set_visual_page(1); }},
      {"the other page shown again",
       [] {
         gr_set_visual_page(0);
         gr_set_active_page(0);
       }},
      {"a palette colour", [] { gr_remap_palette(10, 0x0F0000); }},
      {"text written",
       [] {
         tx_locate(30, 10);
         tx_set_attr(0xC1);
         tx_puts("0x7621");
       }},
      {"a blinking cell, shown",
       [] {
         // This cell stays on the screen, so a later change of blink phase is visible through it:
         // at "the cursor off" the phase also comes back on.
         tx_locate(5, 20);
         tx_set_attr(0xE3);
         tx_puts("*");
       }},
      {"the blink phase off", [] {}, false},
      {"the blink phase on", [] {}, true},
      {"the text cursor on",
       [] {
         tx_locate(12, 7);
         tx_cursor(1);
       }},
      {"the text cursor moved", [] { tx_locate(60, 18); }},
      {"the cursor in its off phase", [] {}, false},
      {"the cursor off", [] { tx_cursor(0); }},
      {"the pointer moved within a band", [] { ms_host_move(304, 201); }},
      {"the pointer moved across bands", [] { ms_host_move(100, 30); }},
      {"the pointer cut by the bottom edge", [] { ms_host_move(635, 396); }},
      {"the pointer hidden", [] { ms_hide(); }},
      {"the pointer shown", [] { ms_show(); }},
      {"composed without the pointer", [] {}, true, false},
      {"a user character shown, then defined",
       [] {
         // The cell is written before its glyph is defined, so the next step changes the picture
         // without touching any text: defining a glyph has to mark the lines that show it.
         tx_locate(40, 12);
         tx_set_attr(0xE1);
         tx_puts("\xEB\x9F");  // 0x7621
       }},
      {"the user character defined", [] { cg_define_char(0x7621, user_glyph); }},
      {"the function-key line on", [] { con_write("\x1B[>1l"); }},
      {"the text display off", [] { tx_display(0); }},
      {"the text display on", [] { tx_display(1); }},
      {"the graphics display off", [] { gr_display(0); }},
      {"the graphics display on", [] { gr_display(1); }},
      {"the page cleared with text", [] { gr_clear(2); }},
      {"the machine powered on again",
       [] {
         gr_power_on();
         gr_remap_palette(0, 0x0F0F0F);
       }},
  };
  std::vector<uint32_t> kept(GR_WIDTH * GR_HEIGHT), fresh(GR_WIDTH * GR_HEIGHT);
  std::vector<uint32_t> before(GR_WIDTH * GR_HEIGHT);
  bool changed[GR_HEIGHT];
  // Both buffers start as zeros, so even with everything touched, a line that comes out as all
  // zeros must be reported unchanged.
  frame_touch_all();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    before = fresh;
    s.change();
    int n = frame_compose_changes(kept.data(), s.blink_on, s.with_pointer, changed);
    frame_compose(fresh.data(), s.blink_on, s.with_pointer);
    // kept is carried from step to step, so an error in it would spread to the later ones; the
    // test stops at the first.
    ASSERT_TRUE(kept == fresh);
    int differ = 0;
    for (int y = 0; y < GR_HEIGHT; y++) {
      bool d = std::memcmp(&before[y * GR_WIDTH], &fresh[y * GR_WIDTH], GR_WIDTH * 4) != 0;
      EXPECT_EQ(changed[y], d) << "line " << y;
      differ += d;
    }
    EXPECT_EQ(n, differ);
    EXPECT_EQ(n > 0, s.shows);
  }
}

}  // namespace
