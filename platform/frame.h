// The screen as a person sees it: the visual page through the palette, the text plane over it.
#pragma once
#include <cstdint>

// Composes 640 x 400 pixels 0x00RRGGBB into out. blink_on is the visible phase of blinking
// text (and of the text cursor); with_pointer draws the mouse pointer when it is shown.
void frame_compose(uint32_t* out, bool blink_on, bool with_pointer);

// Writes 640 x 400 pixels 0x00RRGGBB as an RGB PNG; 0, or -1.
int png_write_frame(const char* path, const uint32_t* pixels);
