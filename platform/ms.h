// SPDX-License-Identifier: MIT
// The mouse: position, two buttons, a range, and a pointer that the machine draws itself.
#pragma once
#include <cstdint>

int ms_reset();  // nonzero when a mouse is present
void ms_show();  // one show undoes any number of hides
void ms_hide();
void ms_get_state(int16_t* x, int16_t* y, int16_t* left, int16_t* right);  // one poll
void ms_set_pos(int x, int y);
void ms_set_range(int x1, int y1, int x2, int y2);  // corners in any order
void ms_set_cursor(int n);

// The machine's side.
struct MouseState {
  bool present;
  int x, y;            // pointer, graphics pixels, always inside the range
  bool left, right;    // buttons as the program sees them
  bool shown;          // the pointer is drawn
  int x1, y1, x2, y2;  // range, x1 <= x2 and y1 <= y2
  // Button changes wait here so that a press and its release between two polls are seen at
  // separate polls: each poll takes at most one change, and a release waits until the press
  // before it has been seen by PRESS_POLLS polls, so that a loop that starts on a press still
  // finds the button down at its own first poll. A press also waits until the place the host
  // last moved the pointer to has been seen by PRESS_POLLS polls with the buttons as before, so
  // that the loops that follow the pointer there have handed over to the one it is pressed in.
  struct Change {
    uint8_t button;
    bool down;
  } queue[64];
  int head, count;
  int down_polls[2];  // polls that have reported each button down since it went down
  int place_polls;    // polls that have reported the pointer since the host last moved it
};

enum { PRESS_POLLS = 2 };
extern MouseState Ms;

void ms_power_on(bool present);
void ms_host_move(int x, int y);             // clamped to the range
void ms_host_button(int button, bool down);  // 0 left, 1 right; queued
