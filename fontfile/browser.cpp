// SPDX-License-Identifier: MIT
// The directory browser: the listing of a directory, its six by six cells and their picks.
#include "fontfile/browser.h"

#include <algorithm>
#include <cstring>

#include "app/menu_bar.h"
#include "app/screen.h"
#include "fontfile/font_file.h"
#include "platform/bell.h"
#include "platform/dos.h"
#include "platform/sjis.h"
#include "platform/tx.h"

char CurrentPath[PATH_BYTES];
uint8_t LastDriveLetter;
char FileList[FILE_LIST_MAX][FILE_ENTRY_BYTES];
int16_t FileCount;
int16_t ListTop;

enum { PATH_MAX_CHARS = PATH_BYTES - 1, NAME_CHARS = 8, LIST_CELLS = 36, LIST_STEP = 6 };

// ドライブ and ディレクトリ in the half-width forms of the double-byte set, one column each.
static const char DriveCaption[] = "\x85\xF2\x85\xD5\x85\xB0\x85\xF7";
static const char DirectoryCaption[] = "\x85\xF1\x85\xA6\x85\xD8\x85\xB6\x85\xC2\x85\xD6";
static const char TenBlanks[] = "          ";

// path, a backslash unless it ends with one, and the rest; the buffer must hold 80 bytes.
static void join_path(char* out, const char* path, const char* rest) {
  std::strcpy(out, path);
  if (!sjis_ends_with_backslash(out)) std::strcat(out, "\\");
  std::strcat(out, rest);
}

// "<NAME    >" for a directory, " NAME     " for a font file: the name up to its "." (".." stays
// whole), at most eight characters, padded with blanks.
static void add_entry(const char* name, bool directory) {
  char* e = FileList[FileCount++];
  std::memset(e, ' ', FILE_ENTRY_BYTES - 1);
  e[FILE_ENTRY_BYTES - 1] = 0;
  e[0] = directory ? '<' : ' ';
  e[9] = directory ? '>' : ' ';
  bool parent = std::strcmp(name, "..") == 0;
  for (int i = 0; i < NAME_CHARS && name[i] && (parent || name[i] != '.'); i++) e[1 + i] = name[i];
}

// Runs a directory search to its end, listing each name that want() admits while room is left.
template <typename Want>
static void search(const char* pattern, int attr, bool directory, Want want) {
  DosFind find;
  for (int r = dos_find_first(pattern, attr, &find); r == 0; r = dos_find_next(&find)) {
    if (FileCount < FILE_LIST_MAX && want(find)) add_entry(find.name, directory);
  }
}

int16_t list_directory(const char* path) {
  char two[3] = {path[0], path[0] ? path[1] : '\0', 0};
  for (int col = 14; col <= 64; col += 10) put_plain(col, 9, TenBlanks);
  put_at(6, 8, 0xE1, DriveCaption);
  put_at(14, 8, 0x81, two);
  put_at(6, 9, 0xE1, DirectoryCaption);
  put_at(14, 9, 0x81, std::strlen(path) > 2 ? path + 2 : "");

  char pattern[80];
  FileCount = 0;
  ListTop = 0;
  // Directories first: exactly the directory bit, and of the names with a leading "." only "..".
  join_path(pattern, path, "*.");
  search(pattern, DOS_ATTR_DIRECTORY, true, [](const DosFind& f) {
    return f.attr == DOS_ATTR_DIRECTORY && (f.name[0] != '.' || f.name[1] == '.');
  });
  // Then the font files; the search with no attribute bits finds ordinary files only.
  join_path(pattern, path, "*.FNT");
  search(pattern, 0, false, [](const DosFind&) { return true; });

  put_plain(68, 8, MenuLabels[3]);
  put_plain(72, 8, MenuLabels[3]);
  draw_list_page(0, FileCount);
  if (FileCount > LIST_CELLS) put_at(72, 8, 0x41, MenuLabels[2]);
  return FileCount;
}

void draw_list_page(int16_t first, int16_t count) {
  for (int k = 0; k < LIST_CELLS; k++) {
    int col = 5 + 12 * (k % 6), row = 11 + 2 * (k / 6);
    int i = first + k;
    if (i >= 0 && i < count && i < FILE_LIST_MAX)
      put_at(col, row, FileList[i][0] == '<' ? 0x81 : 0xA1, FileList[i]);
    else
      put_plain(col, row, TenBlanks);
  }
}

void list_previous() {
  if (ListTop <= 0) return;
  ListTop -= LIST_STEP;
  draw_list_page(ListTop, FileCount);
  put_at(72, 8, 0x41, MenuLabels[2]);
  if (ListTop == 0) put_plain(68, 8, MenuLabels[3]);
}

void list_next() {
  if (ListTop + LIST_CELLS >= FileCount) return;
  ListTop += LIST_STEP;
  draw_list_page(ListTop, FileCount);
  put_at(68, 8, 0x41, MenuLabels[1]);
  if (ListTop + LIST_CELLS >= FileCount) put_plain(72, 8, MenuLabels[3]);
}

// The name of an entry: its characters from the second up to a blank or ">", at most eight.
static void entry_name(const char* entry, char* out) {
  int n = 0;
  while (n < NAME_CHARS && entry[1 + n] && entry[1 + n] != ' ' && entry[1 + n] != '>') {
    out[n] = entry[1 + n];
    n++;
  }
  out[n] = 0;
}

void list_pick(int16_t x, int16_t y) {
  int dx = x - 40, dy = y - 176;
  if (dx < 0 || dy < 0 || dx % 96 > 80 || dy % 32 > 16) return;
  int index = 6 * (dy / 32) + dx / 96 + ListTop;
  if (index >= FileCount) return;
  const char* entry = FileList[index];
  char name[NAME_CHARS + 1];
  entry_name(entry, name);
  char joined[80];
  join_path(joined, CurrentPath, name);

  if (entry[0] == '<' && entry[1] == '.') {
    // The parent: cut the last component, never the backslash of the root. The path is walked
    // as characters: the second byte of 表 is no backslash.
    int pos = int(std::strlen(CurrentPath));
    if (pos > 3) pos = std::max(3, sjis_last_backslash(CurrentPath));
    CurrentPath[pos] = 0;
  } else if (entry[0] == '<') {
    if (std::strlen(joined) > PATH_MAX_CHARS) {
      beep();  // the path of that directory does not fit
      return;
    }
    std::strcpy(CurrentPath, joined);
  } else {
    if (std::strlen(joined) > FILE_NAME_MAX) {
      beep();  // the name would leave no room for ".FNT"
      return;
    }
    std::strcpy(CurrentFileName, joined);
    draw_file_name_line(5, 23);
    return;
  }
  FileCount = list_directory(CurrentPath);
  ListTop = 0;
}
