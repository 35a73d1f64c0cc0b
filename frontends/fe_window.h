// SPDX-License-Identifier: MIT
// The window front end: the machine in an SDL2 window.
#pragma once
#include <string>

// Opens the window and installs the front end; -1 with a message when no window can be had.
// The module's entry point, found by name (frontends/window_module.cpp).
extern "C" int fe_window_start(std::string* err);
