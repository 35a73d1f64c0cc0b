// SPDX-License-Identifier: MIT
// The FILE screen: its polling loop, the name editor and the commands 書込 and 読込.
#pragma once
#include <cstdint>

void file_menu(int16_t position);
int16_t draw_file_screen();
int16_t edit_file_name();
void save_command(int16_t p);
void load_command(int16_t p);
