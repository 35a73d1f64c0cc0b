// SPDX-License-Identifier: MIT
// The window's picture: the machine's screen composed where it changed, drawn scaled into the
// window, and the mapping between the host's window coordinates and the screen's pixels.
#pragma once
#include <SDL.h>

#include "frontends/fe_window_fit.h"

// Takes the window to draw into; aspect_4_3 stretches the picture to 4:3. false with SDL's
// error when the frame cannot be had.
bool picture_start(SDL_Window* win, bool aspect_4_3);
// Where the screen sits in the window, in the drawable's own pixels (on a HiDPI display,
// more than the window's size in the host's coordinates).
ScreenFit picture_fit();
// The host's window coordinates to the drawable's pixels, and back.
void picture_from_window(int wx, int wy, int* px, int* py);
void window_from_picture(int px, int py, int* wx, int* wy);
// Composes the lines of the screen that may have changed; true when the screen differs from
// the one presented.
bool picture_compose(bool blink_on);
// Brings the window up to the composed screen; whole redraws everything, borders included
// (the window lost its picture, or changed size).
void picture_present(bool whole);
