// SPDX-License-Identifier: MIT
// The ".FNT" file: loading it into the character generator and saving the user codes to it.
#include "fontfile/font_file.h"

#include <cstring>

#include "gaiji/fnt_records.h"
#include "gaiji/user_codes.h"
#include "glyph/grids.h"
#include "platform/cg.h"
#include "platform/dos.h"

char CurrentFileName[FILE_NAME_BYTES];

// CurrentFileName with the extension appended; -1 when the name leaves no room for it (a name
// given on the command line can be of any length).
static int16_t font_file_path(const char* extension, char* out) {
  size_t n = strnlen(CurrentFileName, FILE_NAME_BYTES);
  if (n > FILE_NAME_MAX) return -1;
  std::memcpy(out, CurrentFileName, n);
  std::memcpy(out + n, extension, 5);  // the extension and its terminator
  return 0;
}

int16_t load_font_file() {
  char path[FILE_NAME_BYTES];
  if (font_file_path(".FNT", path) != 0) return -1;
  int handle = dos_open(path);
  if (handle < 0) return -1;
  // Records are defined as stored, in file order; an incomplete tail defines nothing.
  while (dos_read(handle, GlyphBuffer, FNT_RECORD_BYTES) == FNT_RECORD_BYTES)
    cg_define_char(fnt_record_code(GlyphBuffer), GlyphBuffer);
  return dos_close(handle) == 0 ? 0 : -1;
}

// Writes one record for every user code that holds a dot; false when a write fell short.
static bool write_user_codes(int handle) {
  for (int i = 0; i < USER_CODES; i++) {
    uint16_t code = user_code_at(i);
    cg_read_pattern(code, GlyphBuffer);
    if (fnt_pattern_blank(GlyphBuffer + 2)) continue;
    fnt_record_make(code, GlyphBuffer + 2, GlyphBuffer);
    if (dos_write(handle, GlyphBuffer, FNT_RECORD_BYTES) != FNT_RECORD_BYTES) return false;
  }
  return true;
}

// The drive writes a created file aside and puts it in the target's place only at a clean
// close, and never after a failed write: the old file survives any failure.
int16_t save_font_file() {
  char path[FILE_NAME_BYTES];
  if (font_file_path(".FNT", path) != 0) return -1;
  int handle = dos_create(path);
  if (handle < 0) return -1;
  bool written = write_user_codes(handle);
  bool closed = dos_close(handle) == 0;
  return written && closed ? 0 : -1;
}
