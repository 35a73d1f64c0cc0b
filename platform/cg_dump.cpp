// SPDX-License-Identifier: MIT
// The ROM in the layout of a dump of a real machine's font ROM: taken from a user's dump
// (--font-rom), and written for the page, which cannot read the fonts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cg.h"
#include "platform/cg_tables.h"

// The layout PC-98 emulators read: 256 8 x 8 glyphs, 256 8 x 16 glyphs, then the 16 x 16 glyphs
// of rows 0x21-0x7C, 96 slots a row (cells 0x20-0x7F), each its left half then its right half.
enum {
  DUMP_BYTES = 0x46800,
  DUMP_ANK = 0x800,
  DUMP_KANJI = 0x1800,
};

// The dump as read or as written: a fixed buffer, not one allocated and cleared at every start.
static uint8_t Dump[DUMP_BYTES];

static size_t slot_offset(int row, int cell) {
  return DUMP_KANJI + ((row - 0x21) * 96 + (cell - 0x20)) * 32;
}

int cg_rom_from_dump(const char* path, std::string* err) {
  // Not blocking at the open, so that a FIFO named by mistake is refused instead of waited on.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!f) {
    if (fd >= 0) close(fd);
    *err = std::string("cannot open the font ROM ") + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != DUMP_BYTES) {
    *err =
        std::string("the font ROM ") + path + " must be a file of exactly 288768 bytes (0x46800)";
    if (S_ISREG(st.st_mode)) *err += ", it has " + std::to_string(st.st_size);
    std::fclose(f);
    return -1;
  }
  size_t got = std::fread(Dump, 1, sizeof Dump, f);
  std::fclose(f);
  if (got != sizeof Dump) {
    *err = std::string("cannot read the font ROM ") + path;
    return -1;
  }
  cg_rom_clear();
  std::memcpy(CgAnk, Dump + DUMP_ANK, sizeof CgAnk);
  for (int row = CG_FIRST_ROW; row <= CG_LAST_ROW; row++) {
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      const uint8_t* slot = Dump + slot_offset(row, cell);
      uint8_t* p = CgFull[row - CG_FIRST_ROW][cell - 0x21];
      for (int y = 0; y < 16; y++) {
        p[2 * y] = slot[y];
        p[2 * y + 1] = slot[16 + y];
      }
    }
  }
  // The half-width cells are the left halves of their 16 x 16 slots, but for JIS X 0201
  // Roman and katakana, which are the machine's own single-byte glyphs.
  for (int row = CG_HALF_FIRST_ROW; row < CG_HALF_FIRST_ROW + CG_HALF_ROWS; row++)
    for (int cell = 0x21; cell <= 0x7E; cell++)
      std::memcpy(CgHalf[row - CG_HALF_FIRST_ROW][cell - 0x21], Dump + slot_offset(row, cell), 16);
  cg_half_from_ank();
  return 0;
}

int cg_rom_write_dump(const char* path) {
  std::memset(Dump, 0, sizeof Dump);
  std::memcpy(Dump + DUMP_ANK, CgAnk, sizeof CgAnk);
  for (int row = CG_FIRST_ROW; row <= CG_LAST_ROW; row++) {
    bool half = row >= CG_HALF_FIRST_ROW && row < CG_HALF_FIRST_ROW + CG_HALF_ROWS;
    for (int cell = 0x21; cell <= 0x7E; cell++) {
      uint8_t* slot = Dump + slot_offset(row, cell);
      if (half) {
        std::memcpy(slot, CgHalf[row - CG_HALF_FIRST_ROW][cell - 0x21], 16);
        continue;
      }
      const uint8_t* p = CgFull[row - CG_FIRST_ROW][cell - 0x21];
      for (int y = 0; y < 16; y++) {
        slot[y] = p[2 * y];
        slot[16 + y] = p[2 * y + 1];
      }
    }
  }
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return -1;
  bool ok = std::fwrite(Dump, 1, sizeof Dump, f) == sizeof Dump;
  return std::fclose(f) == 0 && ok ? 0 : -1;
}
