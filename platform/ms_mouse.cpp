// SPDX-License-Identifier: MIT
// The mouse driver: position, range, the shown switch and the queue of button changes.
#include <algorithm>

#include "platform/machine.h"
#include "platform/ms.h"

MouseState Ms;

enum { QUEUE_SIZE = sizeof Ms.queue / sizeof Ms.queue[0] };

static void clamp_pointer() {
  Ms.x = std::clamp(Ms.x, Ms.x1, Ms.x2);
  Ms.y = std::clamp(Ms.y, Ms.y1, Ms.y2);
}

static void full_range() {
  Ms.x1 = 0, Ms.y1 = 0, Ms.x2 = 639, Ms.y2 = 399;
}

void ms_power_on(bool present) {
  Ms = MouseState{};
  Ms.present = present;
  full_range();
  Ms.x = 320, Ms.y = 200;
  Ms.place_polls = PRESS_POLLS;
}

int ms_reset() {
  if (!Ms.present) return 0;
  Ms.shown = false;
  full_range();
  Ms.x = 320, Ms.y = 200;
  return 1;
}

void ms_show() {
  Ms.shown = true;
}

void ms_hide() {
  Ms.shown = false;
}

static bool& button(int b) {
  return b ? Ms.right : Ms.left;
}

static void apply_oldest_change() {
  const MouseState::Change& c = Ms.queue[Ms.head];
  button(c.button) = c.down;
  Ms.down_polls[c.button] = 0;
  Ms.head = (Ms.head + 1) % QUEUE_SIZE;
  Ms.count--;
}

void ms_get_state(int16_t* x, int16_t* y, int16_t* left, int16_t* right) {
  machine_poll();
  if (Ms.count > 0) {
    const MouseState::Change& c = Ms.queue[Ms.head];
    // A press that came with a move is pressed where the program has already seen the pointer,
    // and a press that the host released at once is still down for the program's next loop.
    if (c.down ? Ms.place_polls >= PRESS_POLLS : Ms.down_polls[c.button] >= PRESS_POLLS)
      apply_oldest_change();
  }
  for (int b = 0; b < 2; b++)
    if (button(b) && Ms.down_polls[b] < PRESS_POLLS) Ms.down_polls[b]++;
  if (Ms.place_polls < PRESS_POLLS) Ms.place_polls++;
  *x = int16_t(Ms.x), *y = int16_t(Ms.y);
  *left = Ms.left ? 1 : 0, *right = Ms.right ? 1 : 0;
}

void ms_set_pos(int x, int y) {
  Ms.x = x, Ms.y = y;
  clamp_pointer();
}

// The range never reaches off the screen, so the pointer is always somewhere it can be drawn.
void ms_set_range(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Ms.x1 = std::clamp(x1, 0, 639), Ms.x2 = std::clamp(x2, 0, 639);
  Ms.y1 = std::clamp(y1, 0, 399), Ms.y2 = std::clamp(y2, 0, 399);
  clamp_pointer();
}

// The driver has one pointer shape; the call is accepted and changes nothing.
void ms_set_cursor(int) {}

void ms_host_move(int x, int y) {
  int old_x = Ms.x, old_y = Ms.y;
  ms_set_pos(x, y);
  if (Ms.x != old_x || Ms.y != old_y) Ms.place_polls = 0;
}

// A change that leaves the button as the queue already leaves it is no change. When the queue
// is full its oldest change is taken at once, so the buttons always end where the host left them.
void ms_host_button(int b, bool down) {
  b = b ? 1 : 0;
  bool last = button(b);
  for (int i = 0; i < Ms.count; i++) {
    const MouseState::Change& c = Ms.queue[(Ms.head + i) % QUEUE_SIZE];
    if (c.button == b) last = c.down;
  }
  if (last == down) return;
  if (Ms.count == QUEUE_SIZE) apply_oldest_change();
  Ms.queue[(Ms.head + Ms.count) % QUEUE_SIZE] = MouseState::Change{uint8_t(b), down};
  Ms.count++;
}
