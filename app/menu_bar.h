// The menu bar: the label table, the button frames and the tracking of a choice.
#pragma once
#include <cstdint>

enum { MENU_LABEL_COUNT = 54, MENU_LABEL_BYTES = 24 };
// Shift-JIS texts; a few are rewritten while a menu runs (the compose mode, a drive letter).
extern char MenuLabels[MENU_LABEL_COUNT][MENU_LABEL_BYTES];

// The position 0-9 of the button under (x, y), or -1 (the menu-bar hit test).
int16_t menu_bar_hit(int16_t x, int16_t y);
void draw_button_frame(int16_t p, int16_t on);
void highlight_button(int16_t p, int16_t on);
int16_t track_button(int16_t current);
void draw_main_labels();
