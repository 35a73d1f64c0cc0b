// SPDX-License-Identifier: MIT
// The character generator's RAM: the 188 user-definable codes of rows 0x76 and 0x77.
#include <cstring>

#include "gaiji/fnt_records.h"
#include "gaiji/user_codes.h"
#include "platform/cg.h"
#include "platform/cg_tables.h"

uint8_t CgUser[188][32];
bool CgUserChanged;
bool CgUserTouched[CG_USER_CODES];

bool cg_is_user_code(uint16_t code) {
  return cg_user_index(code) >= 0;
}

int cg_user_index(uint16_t code) {
  return user_code_index(code);
}

void cg_define_char(uint16_t code, const uint8_t* buffer) {
  int user = cg_user_index(code);
  if (user < 0) return;  // the ROM rows cannot be written, as on the real machine
  // Only a real change is this copy's own: another copy's work on the code is left alone.
  if (std::memcmp(CgUser[user], buffer + 2, 32) != 0) CgUserTouched[user] = true;
  std::memcpy(CgUser[user], buffer + 2, 32);
  CgUserChanged = true;
}

void cg_user_dump(uint8_t out[CG_STATE_BYTES]) {
  for (int i = 0; i < CG_USER_CODES; i++)
    fnt_record_make(user_code_at(i), CgUser[i], out + i * FNT_RECORD_BYTES);
}

void cg_power_on() {
  std::memset(CgUser, 0, sizeof CgUser);
  std::memset(CgUserTouched, 0, sizeof CgUserTouched);
  CgUserChanged = false;
}
