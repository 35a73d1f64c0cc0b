// SPDX-License-Identifier: MIT
// The end of the program: the one service that sets the exit status.
#pragma once

// Saves the character-generator state, then lets the front end end the run with code.
[[noreturn]] void sys_exit(int code);
