// The character generator's RAM: the 188 user-definable codes of rows 0x76 and 0x77.
#include <cstring>

#include "platform/cg.h"
#include "platform/cg_tables.h"

uint8_t CgUser[188][32];
bool CgUserChanged;

bool cg_is_user_code(uint16_t code) {
  return cg_user_index(code) >= 0;
}

int cg_user_index(uint16_t code) {
  int row = code >> 8, cell = code & 0xFF;
  if (row < 0x76 || row > 0x77 || cell < 0x21 || cell > 0x7E) return -1;
  return (row - 0x76) * 94 + (cell - 0x21);
}

void cg_define_char(uint16_t code, const uint8_t* buffer) {
  int user = cg_user_index(code);
  if (user < 0) return;  // the ROM rows cannot be written, as on the real machine
  std::memcpy(CgUser[user], buffer + 2, 32);
  CgUserChanged = true;
}

void cg_user_dump(uint8_t out[CG_STATE_BYTES]) {
  for (int i = 0; i < CG_USER_CODES; i++) {
    uint8_t* rec = out + i * 34;
    rec[0] = uint8_t(0x76 + i / 94);
    rec[1] = uint8_t(0x21 + i % 94);
    std::memcpy(rec + 2, CgUser[i], 32);
  }
}

void cg_power_on() {
  std::memset(CgUser, 0, sizeof CgUser);
  CgUserChanged = false;
}
