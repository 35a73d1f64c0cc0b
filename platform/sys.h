// SPDX-License-Identifier: MIT
// The end of the program, the one service that sets the exit status; and what the host shows of
// the program's document.
#pragma once
#include <cstdint>

// Saves the character-generator state, then lets the front end end the run with code.
[[noreturn]] void sys_exit(int code);

// The program's font file name (as it names it, without ".FNT"; empty for none) and its flag of
// changes that no file holds yet, given once at start and read by the host whenever it likes:
// the window's title follows the name, and its close button asks while the flag is set.
void sys_share_document(const char* file_name, const int16_t* unsaved);
const char* sys_document_name();  // "" until the program shares it
bool sys_document_unsaved();
