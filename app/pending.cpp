// Procedures of the shell that are not built yet; each moves to its own file when it is.
#include <cstdlib>

#include "app/menu_bar.h"
#include "app/screen.h"
#include "app/shell.h"
#include "platform/sys.h"

int16_t UnsavedChanges = 0;
uint8_t ExtRowsPresent = 0;
const uint32_t EditorPalette[16] = {};
char MenuLabels[MENU_LABEL_COUNT][MENU_LABEL_BYTES] = {};

void mikeron_main(int argc, char** argv) {
  sys_exit(0);
}
void main_loop() {
  sys_exit(0);
}
int16_t quit_program() {
  return -1;
}
void draw_static_screens() {}
void redraw_main_screen() {}
void draw_title_line() {}
void draw_file_name_line(int16_t col, int16_t row) {}
int16_t menu_bar_hit(int16_t x, int16_t y) {
  return -1;
}
void draw_button_frame(int16_t p, int16_t on) {}
void highlight_button(int16_t p, int16_t on) {}
int16_t track_button(int16_t current) {
  return -1;
}
void draw_main_labels() {}
