// SPDX-License-Identifier: MIT
// The window's pointer: the host's motion moves the machine's, and the program's moves move the
// host's, so that the two stay one pointer.
#include "frontends/fe_window_pointer.h"

#include <cstdlib>
#include <cstring>

#include "frontends/fe_window_fit.h"
#include "frontends/fe_window_picture.h"
#include "platform/gr.h"
#include "platform/ms.h"

enum {
  WARP_MS = 100,  // how long motion that predates a warp may still arrive
};

static SDL_Window* Win;
static int SeenX, SeenY;   // the pointer where this front end last saw or put it
static bool HostDown[2];   // the host's buttons as reported to the machine
static bool CursorHidden;  // the host cursor is hidden (over the screen)
static bool CanWarp;       // the host lets a program move its pointer

// Where the host cannot warp, the pointer runs on relative motion while the program has
// confined or moved it: the host cursor is held still and hidden, and its motion moves the
// machine's pointer from where the program put it.
static struct {
  bool on;
  bool confined;  // the program has held the pointer in a range since relative motion began
  RelativePointer at;
} Rel;

// After a warp, motion already on its way from the host still shows the old position; it is
// dropped until the warp's own motion arrives (or a short while has passed).
static struct {
  bool on;
  int wx, wy;
  uint64_t until;
} Warp;

void pointer_start(SDL_Window* win) {
  Win = win;
  // Wayland lets no program move the pointer. MIKERON_NO_WARP=1 makes any host behave so,
  // for the tests to drive relative motion on X.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* no_warp = std::getenv("MIKERON_NO_WARP");
  CanWarp = (!driver || std::strcmp(driver, "wayland") != 0) && !(no_warp && *no_warp == '1');
  SeenX = Ms.x;
  SeenY = Ms.y;
}

static void show_host_cursor(bool show) {
  if (CursorHidden != show) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  CursorHidden = !show;
}

static void host_pointer(int wx, int wy) {
  if (Rel.on) return;  // relative motion moves it instead
  ScreenFit f = picture_fit();
  int px, py;
  picture_from_window(wx, wy, &px, &py);
  show_host_cursor(!screen_contains(f, px, py));
  if (Warp.on) {
    if (wx == Warp.wx && wy == Warp.wy) {
      Warp.on = false;
      return;
    }
    if (SDL_GetTicks64() < Warp.until) return;
    Warp.on = false;
  }
  int x, y;
  screen_from_window(f, px, py, &x, &y);
  ms_host_move(x, y);
  SeenX = Ms.x;
  SeenY = Ms.y;
}

static bool range_is_whole_screen() {
  return Ms.x1 == 0 && Ms.y1 == 0 && Ms.x2 == GR_WIDTH - 1 && Ms.y2 == GR_HEIGHT - 1;
}

static void relative_mode(bool on) {
  if (Rel.on == on) return;
  Rel = {on, false, relative_pointer_at(Ms.x, Ms.y)};
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Host motion in window coordinates moves the pointer by as many screen pixels as it crossed.
// Pushed past an edge of the whole screen, it hands the pointer back to the host.
static void host_relative_motion(int dx, int dy) {
  int pdx, pdy, x, y;
  picture_from_window(dx, dy, &pdx, &pdy);
  bool beyond = relative_move(&Rel.at, picture_fit(), pdx, pdy, Ms.x1, Ms.y1, Ms.x2, Ms.y2, &x, &y);
  ms_host_move(x, y);
  SeenX = Ms.x;
  SeenY = Ms.y;
  if (beyond && range_is_whole_screen()) relative_mode(false);
}

static void host_button(int button, bool down) {
  if (HostDown[button] == down) return;
  HostDown[button] = down;
  ms_host_button(button, down);
}

void pointer_motion(const SDL_MouseMotionEvent& e) {
  if (Rel.on)
    host_relative_motion(e.xrel, e.yrel);
  else
    host_pointer(e.x, e.y);
}

void pointer_button(const SDL_MouseButtonEvent& e) {
  if (e.button != SDL_BUTTON_LEFT && e.button != SDL_BUTTON_RIGHT) return;
  // A tap may come without motion before it: the press happens where it is.
  host_pointer(e.x, e.y);
  host_button(e.button == SDL_BUTTON_LEFT ? 0 : 1, e.type == SDL_MOUSEBUTTONDOWN);
}

void pointer_left_window() {
  show_host_cursor(true);
}

void pointer_focus_lost() {
  host_button(0, false);
  host_button(1, false);
  relative_mode(false);
}

// Where the host cannot warp: the program's move or range starts relative motion; a pick that
// held the pointer in a range gives it back with the whole screen, where it found it, for the
// host cursor has been held there all along.
static void follow_without_warp(bool moved) {
  bool whole = range_is_whole_screen();
  if (Rel.on && !whole) Rel.confined = true;
  if (Rel.on && whole && Rel.confined) {
    relative_mode(false);
    return;
  }
  if (!moved || SDL_GetKeyboardFocus() != Win) return;
  relative_mode(true);
  Rel.at = relative_pointer_at(Ms.x, Ms.y);
  Rel.confined = Rel.confined || !whole;
}

// ms_set_pos (and a new range) move the machine's pointer; the host cursor follows.
void pointer_follow_program() {
  bool moved = Ms.x != SeenX || Ms.y != SeenY;
  SeenX = Ms.x;
  SeenY = Ms.y;
  if (!CanWarp) {
    follow_without_warp(moved);
    return;
  }
  if (!moved) return;
  if (SDL_GetKeyboardFocus() != Win) return;  // never pull the pointer out of another window
  // Motion that the host reported before the move is older than the move.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  ScreenFit f = picture_fit();
  int px, py, wx, wy;
  window_from_screen(f, Ms.x, Ms.y, &px, &py);
  window_from_picture(px, py, &wx, &wy);
  Warp = {true, wx, wy, SDL_GetTicks64() + WARP_MS};
  SDL_WarpMouseInWindow(Win, wx, wy);
}
