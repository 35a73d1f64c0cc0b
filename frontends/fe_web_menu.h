// SPDX-License-Identifier: MIT
// The menu bar told to the page's help: its labels and the button under the pointer.
#pragma once

// Tells the page what the menu bar shows and which button the pointer is on, when that changed.
void fe_web_menu_watch();
