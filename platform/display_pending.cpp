// Display, mouse, keyboard and bell services that are not built yet.
#include "platform/bell.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/machine.h"
#include "platform/ms.h"
#include "platform/sjis.h"
#include "platform/tx.h"

// Answers the display, mouse, keyboard, bell and code conversion calls with fixed results or none,
// keeping only a little state. The mouse record and the bell count are what changes here: the host
// calls and ms_power_on write the record, and ms_reset and ms_get_state read it. Drawing and text
// calls drop their arguments.
GraphicsPlane Gr;
TextPlane Tx;
MouseState Ms;
int BellCount;

void gr_set_mode(int) {}
void gr_set_active_page(int) {}
void gr_set_visual_page(int) {}
void gr_clear(int) {}
void gr_set_color(int) {}
void gr_move_to(int, int) {}
void gr_line_to(int, int) {}
void gr_rectangle(int, int, int, int, int) {}
void gr_set_fill_mask(const uint8_t*) {}
void gr_remap_palette(int, uint32_t) {}
void gr_remap_all_palette(const uint32_t*) {}
void gr_display(int) {}
void gr_power_on() {}
void tx_clear(int, int) {}
void tx_locate(int, int) {}
void tx_set_attr(int) {}
void tx_puts(const char*) {}
void tx_display(int) {}
void tx_cursor(int) {}
void con_write(const char*) {}
void tx_power_on() {}
std::string tx_dump_text() {
  return std::string();
}
std::string tx_dump_attrs() {
  return std::string();
}
int ms_reset() {
  return Ms.present;
}
void ms_show() {}
void ms_hide() {}
// The poll comes first, so that whatever it changes in Ms is already in the values handed out.
void ms_get_state(int16_t* x, int16_t* y, int16_t* l, int16_t* r) {
  machine_poll();
  *x = Ms.x, *y = Ms.y, *l = Ms.left, *r = Ms.right;
}
void ms_set_pos(int, int) {}
void ms_set_range(int, int, int, int) {}
void ms_set_cursor(int) {}
void ms_power_on(bool present) {
  Ms.present = present;
}
void ms_host_move(int x, int y) {
  Ms.x = x, Ms.y = y;
}
// Button 0 is the left one; any other number sets the right.
void ms_host_button(int b, bool down) {
  (b ? Ms.right : Ms.left) = down;
}
void kb_flush() {}
// No key is ever reported, but a caller looping on this still runs machine_poll at each turn.
int kb_poll() {
  machine_poll();
  return 0;
}
void kb_power_on() {}
void kb_host_key(uint8_t) {}
int kb_pending() {
  return 0;
}
void beep() {
  BellCount++;
}
void frame_compose(uint32_t*, bool, bool) {}
int png_write_frame(const char*, const uint32_t*) {
  return -1;
}
// With 0 as the answer, cp932_table_to_utf8 finds row 0, outside 0x21-0x7E, and returns -1.
uint16_t sjis_to_jis(uint16_t) {
  return 0;
}
uint16_t jis_to_sjis_code(uint16_t) {
  return 0;
}
std::string jis_to_utf8(uint16_t) {
  return std::string();
}
int utf8_to_sjis(const std::string& u, std::string* s) {
  *s = u;
  return 0;
}
std::string utf8_of(uint32_t) {
  return std::string();
}
