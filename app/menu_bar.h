// SPDX-License-Identifier: MIT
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

// The sub-menu protocol, shared by the sub-menus that keep the main screen (反転, 合成, 移動,
// 消去). A sub-menu writes its labels, then hands its own choices to submenu_run.
enum { SUBMENU_STAY = 0, SUBMENU_LEAVE = 1 };
// What a sub-menu does with a chosen position 0-9: its operation, nothing for a blank
// position; SUBMENU_LEAVE for "戻る" and for an operation that ends the menu.
typedef int16_t (*SubmenuChoice)(int16_t position);
// Writes label labels[p] at position p in green, for p = 0 to 9; a negative entry leaves its
// position as it is.
void submenu_write_labels(const int16_t labels[10]);
// Polls until the right button is down or a choice asks to leave; then takes the highlight off
// the current position and writes the main labels back. cur is the opening button's position.
void submenu_run(int16_t cur, SubmenuChoice choose);
