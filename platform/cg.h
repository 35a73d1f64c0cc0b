// SPDX-License-Identifier: MIT
// The character generator: ROM patterns for the JIS rows and RAM for the 188 user codes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Header bytes 0x02, 0x02 and 32 bytes (two a row) for a 16 x 16 code; 0x02, 0x01 and 16 bytes
// (one a row) for a half-width code of rows 0x29-0x2B.
void cg_read_pattern(uint16_t code, uint8_t* buffer);
// Stores bytes 2-33 as the pattern of a user code; other codes change nothing.
void cg_define_char(uint16_t code, const uint8_t* buffer);

// The machine's side.
enum { CG_USER_CODES = 188, CG_STATE_BYTES = CG_USER_CODES * 34 };

// Builds the ROM from the installed JIS bitmap fonts; -1 with a message naming the Debian
// packages to install when they are missing.
int cg_rom_from_fonts(std::string* err);
// The font files that cg_rom_from_fonts builds the ROM from, full paths, with what each gives;
// found is false for a file that is not there. Nothing is read.
struct CgRomFont {
  std::string path;
  const char* role;
  bool found;
};
std::vector<CgRomFont> cg_rom_font_files();
// The same, through the cache file at cache (none when empty): its tables when it was written
// from the fonts as they are now, else a fresh build, written to it for the next start.
int cg_rom_from_fonts_cached(const std::string& cache, std::string* err);
// $XDG_CACHE_HOME/mikeron/cg-rom (else ~/.cache/mikeron/cg-rom); empty without a home.
std::string cg_rom_cache_path();
// The ROM built with the program and installed with it, in the layout of a dump:
// PREFIX/share/mikeron/font.rom for the executable PREFIX/bin/mikeron; empty when not there.
std::string cg_installed_rom_path();
// The ROM as the machine starts with it: the installed one at installed (none when empty), else,
// when that is missing or damaged (why in *warning), the build from the fonts through the cache.
int cg_rom_installed_or_fonts(const std::string& installed, const std::string& cache,
                              std::string* warning, std::string* err);
// Takes the ROM from a 288,768-byte dump of a real machine's font ROM; -1 with a message.
int cg_rom_from_dump(const char* path, std::string* err);
// Writes the ROM in use in that layout, so that cg_rom_from_dump gives back every pattern the
// machine reads (the 8 x 8 glyphs it never reads stay blank); 0, or -1.
int cg_rom_write_dump(const char* path);
// Without the extension rows 0x79-0x7C every byte of their patterns reads 0xFF.
void cg_set_ext_rows(bool present);

// Pattern for drawing: a full-width code gives 32 bytes (two a row) and *half = false; a
// half-width double-byte code 16 bytes (one a row) and *half = true. User codes come from RAM.
const uint8_t* cg_glyph(uint16_t jis, bool* half);
// 8 x 16 pattern (16 bytes) of a single-byte code.
const uint8_t* cg_ank(uint8_t code);

// The program's icon is this code's pattern: 外, the "gai" of gaiji.
enum { CG_ICON_CODE = 0x3330 };
// The icon as size x size pixels (a multiple of 16), each dot n x n of ink on ground.
void cg_icon_draw(uint32_t* px, int size, uint32_t ink, uint32_t ground);

bool cg_is_user_code(uint16_t code);
int cg_user_index(uint16_t code);  // 0-187, or -1

// The user rows in the layout of the headless `cg` output and of the state file.
void cg_user_dump(uint8_t out[CG_STATE_BYTES]);
// Loads the user rows from a state file; a missing file leaves them blank. With a message:
// -1 when it cannot be read, -2 when it is damaged (wrong size, codes out of order).
int cg_state_load(const char* path, std::string* err);
// Reads and checks a state file into data, in the layout of cg_user_dump: 0, 1 when there is
// none, -1 when it cannot be read, -2 when it is damaged (wrong size, codes out of order).
int cg_state_read(const char* path, uint8_t data[CG_STATE_BYTES], std::string* err);
// Writes the state file atomically (temporary file, then rename), under a lock on its directory
// that every copy of the machine on the file takes: the codes this copy changed since it last
// wrote are written as it holds them, every other code as the file holds it now, and the rows
// take those too, so that no copy writes back an old view of another copy's work. -1 on failure.
int cg_state_save(const char* path);
// Called by cg_state_save with the lock held, before the file is read and written: the history
// beside the state file is appended first (history/), so that it is never behind the state.
extern void (*CgStateBeforeWrite)();
// Creates the state file's directory if needed; -1 with a message when it cannot be written.
int cg_state_check_dir(const char* path, std::string* err);
// Renames a damaged state file aside as PATH.damaged-YYYYMMDD-HHMMSS; 0 and that name, or -1.
int cg_state_set_aside(const char* path, std::string* aside);
// Set by every change of a user code, cleared when the state was written.
extern bool CgUserChanged;
// The codes (by index 0-187) that this copy changed since it last wrote the state file.
extern bool CgUserTouched[CG_USER_CODES];
void cg_power_on();  // user rows blank
