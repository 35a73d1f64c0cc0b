// SPDX-License-Identifier: MIT
// The character generator's ROM tables and the services that read patterns from them.
#include <cstring>

#include "platform/cg.h"
#include "platform/cg_tables.h"

// Holds the glyph tables that the font and dump loaders fill, and looks patterns up by JIS code or
// single byte. Lookups return pointers into these tables, not copies, so a later clear or load
// changes what a caller still holds.
uint8_t CgFull[CG_ROWS][CG_CELLS][32];
uint8_t CgHalf[CG_HALF_ROWS][CG_CELLS][16];
uint8_t CgAnk[256][16];
static bool CgExtRows = true;

static const uint8_t BlankPattern[32] = {};
// What a machine without the extension rows answers for them.
static const uint8_t MissingPattern[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

void cg_rom_clear() {
  std::memset(CgFull, 0, sizeof CgFull);
  std::memset(CgHalf, 0, sizeof CgHalf);
  std::memset(CgAnk, 0, sizeof CgAnk);
}

// CgAnk must be filled first, since this only copies from it.
void cg_half_from_ank() {
  for (int cell = 0x21; cell <= 0x7E; cell++) {
    std::memcpy(CgHalf[0][cell - 0x21], CgAnk[cell], 16);
    // Single-byte katakana end at 0xDF (0x80 + 0x5F); cells from 0x60 up keep what other fills put
    // there.
    if (cell <= 0x5F) std::memcpy(CgHalf[1][cell - 0x21], CgAnk[0x80 + cell], 16);
  }
}

void cg_set_ext_rows(bool present) {
  CgExtRows = present;
}

const uint8_t* cg_glyph(uint16_t jis, bool* half) {
  *half = false;
  int row = jis >> 8, cell = jis & 0xFF;
  // This check also keeps the table indexes below in range.
  if (row < CG_FIRST_ROW || row > CG_LAST_ROW || cell < 0x21 || cell > 0x7E) return BlankPattern;
  if (row >= CG_HALF_FIRST_ROW && row < CG_HALF_FIRST_ROW + CG_HALF_ROWS) {
    *half = true;
    return CgHalf[row - CG_HALF_FIRST_ROW][cell - 0x21];
  }
  // A user cell wins over both the ROM and the extension-row test.
  int user = cg_user_index(jis);
  if (user >= 0) return CgUser[user];
  if (row >= 0x79 && !CgExtRows) return MissingPattern;
  return CgFull[row - CG_FIRST_ROW][cell - 0x21];
}

const uint8_t* cg_ank(uint8_t code) {
  return CgAnk[code];
}

// The buffer needs room for 34 bytes: two header bytes, then 32 of pattern, or 16 when half-width.
void cg_read_pattern(uint16_t code, uint8_t* buffer) {
  bool half;
  const uint8_t* p = cg_glyph(code, &half);
  buffer[0] = 0x02;
  buffer[1] = half ? 0x01 : 0x02;
  std::memcpy(buffer + 2, p, half ? 16 : 32);
}
