// SPDX-License-Identifier: MIT
// The window's title: the font file the program has named.
#pragma once
#include <SDL.h>

#include <string>

// The title for a font file name as the program names it (Shift-JIS, without ".FNT").
std::string title_for(const std::string& name);
// Sets the title when the program's font file name changed since the last call: "mikeron -
// NAME.FNT", or "mikeron" without a name. Cheap when nothing changed: called at every poll.
void title_follow_document(SDL_Window* win);
