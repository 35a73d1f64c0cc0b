// SPDX-License-Identifier: MIT
// The program's spine: start-up, the main loop, the quit procedure, and the flags they share.
#pragma once
#include <cstdint>

extern int16_t UnsavedChanges;  // set by register, delete and edit; cleared by a save
extern uint8_t ExtRowsPresent;  // 1 when the character generator holds rows 0x79-0x7C

// The program's entry, given its own arguments as DOS hands them over; never returns.
[[noreturn]] void mikeron_main(int argc, char** argv);
[[noreturn]] void main_loop();
// Called by every loop that waits for the mouse, at each poll while no button is down: takes
// the window's undo and redo shortcuts and brings the screen on show up to date. SCREEN_SAME is
// the screen of the last call, for the waits that every screen shares (the menu bar's).
enum { SCREEN_SAME = -1, SCREEN_MAIN = 0, SCREEN_CODE_TABLE = 1, SCREEN_FILE = 2 };
void history_point(int16_t screen);
// Called by the FILE menu's 終了; returns -1 when the user answers no, else ends the program.
int16_t quit_program();
