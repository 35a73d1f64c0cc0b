// SPDX-License-Identifier: MIT
// The directory browser of the FILE screen: drive, directory, a list of six by six cells.
#pragma once
#include <cstdint>

enum { PATH_BYTES = 65, FILE_LIST_MAX = 100, FILE_ENTRY_BYTES = 11 };
extern char CurrentPath[PATH_BYTES];  // "X:\" or "X:\DIR\SUB"; empty when it did not fit
extern uint8_t LastDriveLetter;
extern char FileList[FILE_LIST_MAX][FILE_ENTRY_BYTES];
extern int16_t FileCount;
extern int16_t ListTop;

int16_t list_directory(const char* path);
void draw_list_page(int16_t first, int16_t count);
void list_previous();
void list_next();
void list_pick(int16_t x, int16_t y);
void choose_drive();
