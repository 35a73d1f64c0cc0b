// SPDX-License-Identifier: MIT
// The keyboard: a type-ahead buffer of Shift-JIS bytes.
#pragma once
#include <cstdint>

void kb_flush();  // the type-ahead and the shortcuts waiting
// The next byte, or 0 when none is waiting; one poll; never waits. Where the program reads the
// keyboard the window's shortcuts do nothing: those waiting are dropped.
int kb_poll();
// The window's own shortcuts, kept apart from the type-ahead: the next one waiting, or 0. Taken
// by the program only between operations, where it waits for the mouse.
enum { KB_SHORTCUT_UNDO = 1, KB_SHORTCUT_REDO = 2 };
int kb_take_shortcut();

// Whether the program reads typed text now (the name editor): a front end may then offer an
// on-screen keyboard. Set by the program where it starts and ends reading.
void kb_want_text(bool on);
bool kb_text_wanted();

// The machine's side.
void kb_power_on();
void kb_host_key(uint8_t byte);  // a byte into the type-ahead buffer (dropped when it is full)
// One key press of one or two bytes: all of it, or none when the buffer lacks the room, so a
// full buffer never keeps half a two-byte character.
void kb_host_keys(const uint8_t* bytes, int n);
int kb_pending();
void kb_host_shortcut(int shortcut);  // KB_SHORTCUT_UNDO or _REDO (dropped when many wait)
int kb_shortcuts_pending();
