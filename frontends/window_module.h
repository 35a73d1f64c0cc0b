// SPDX-License-Identifier: MIT
// Finds and opens the window front end, a module of its own so that only a window maps SDL.
#pragma once
#include <string>

// Loads the module beside the executable (or in ../lib/mikeron) and starts the window; -1 with
// a one-line message when the module is missing or no window can be had.
int window_module_start(std::string* err);
