// SPDX-License-Identifier: MIT
// The window's end from outside: the close button, and the signals of a terminal or a session.
#pragma once
#include <SDL.h>

// Until close_signals_polled, SIGINT, SIGTERM and SIGHUP end the start at once. Before SDL starts.
void close_signals_start();
// From now on the main thread polls: the signals are blocked and waited for in a thread of their
// own, and end the run at a poll, where the state can be kept.
void close_signals_polled();
// The signal that asked the run to end, or 0; a pending one also wakes the waits below.
int close_signal();
// A descriptor that becomes readable when a signal arrives, for a poll beside the display's.
int close_signal_fd();
// With unsaved changes, asks in a host dialog (in the user's language) whether to quit anyway;
// true to quit. Without, true at once.
bool close_confirmed(SDL_Window* win);
