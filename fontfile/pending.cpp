// Procedures of the font files and the FILE screen that are not built yet.
#include "fontfile/browser.h"
#include "fontfile/file_menu.h"
#include "fontfile/font_file.h"

char CurrentFileName[FILE_NAME_BYTES];
char CurrentPath[PATH_BYTES];
uint8_t LastDriveLetter;
char FileList[FILE_LIST_MAX][FILE_ENTRY_BYTES];
int16_t FileCount;
int16_t ListTop;

int16_t load_font_file() {
  return -1;
}
int16_t save_font_file() {
  return -1;
}
void file_menu(int16_t) {}
