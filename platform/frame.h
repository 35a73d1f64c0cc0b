// SPDX-License-Identifier: MIT
// The screen as a person sees it: the visual page through the palette, the text plane over it.
#pragma once
#include <cstdint>

#include "platform/gr.h"

// Composes 640 x 400 pixels 0x00RRGGBB into out. blink_on is the visible phase of blinking
// text (and of the text cursor); with_pointer draws the mouse pointer when it is shown.
void frame_compose(uint32_t* out, bool blink_on, bool with_pointer);
// Whether the blink phase shows on the screen at all: the text cursor or a shown blinking cell.
bool frame_blinks();

// The same, for a window that keeps its frame: out holds what this last composed, and only the
// bands of lines that may have changed since are composed again. Sets changed[y] for each line
// that now differs; returns how many do.
int frame_compose_changes(uint32_t* out, bool blink_on, bool with_pointer, bool changed[GR_HEIGHT]);
// The graphics services mark the lines they draw on (of either page); anything else that
// changes the picture is seen by comparing.
void frame_touch_lines(int y0, int y1);
// The next frame_compose_changes composes every line.
void frame_touch_all();

// Writes 640 x 400 pixels 0x00RRGGBB as an RGB PNG; 0, or -1.
int png_write_frame(const char* path, const uint32_t* pixels);
// The same for a picture of any size.
int png_write_rgb(const char* path, const uint32_t* pixels, int width, int height);
