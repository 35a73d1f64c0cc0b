// SPDX-License-Identifier: MIT
// The window's icon, drawn by the machine itself.
#pragma once
#include <SDL.h>

// Gives the window the program's icon (the character generator's 外) in the colours of the
// machine's palette as the program set it: the colours of the installed icons.
void icon_set(SDL_Window* win);
