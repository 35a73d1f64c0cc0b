// SPDX-License-Identifier: MIT
// The window's pointer: host motion and buttons to the machine's mouse, and the program's moves
// and ranges back to the host, by warping or, where the host cannot warp, by relative motion.
#pragma once
#include <SDL.h>

// Takes the window; learns whether the host lets a program move its pointer.
void pointer_start(SDL_Window* win);
void pointer_motion(const SDL_MouseMotionEvent& e);
void pointer_button(const SDL_MouseButtonEvent& e);
void pointer_left_window();
// A button held while the focus went elsewhere never reports its release here.
void pointer_focus_lost();
// At every poll: ms_set_pos and ms_set_range move the machine's pointer; the host's follows.
void pointer_follow_program();
