// Character-generator services that are not built yet.
#include "platform/cg.h"

// Answers each call with a fixed result: loads and saves report success without touching a file or
// the error string, and pattern reads leave the caller's buffer as it was.
bool CgUserChanged;
void cg_read_pattern(uint16_t, uint8_t*) {}
void cg_define_char(uint16_t, const uint8_t*) {}
int cg_rom_from_fonts(std::string*) {
  return 0;
}
int cg_rom_from_dump(const char*, std::string*) {
  return 0;
}
void cg_set_ext_rows(bool) {}
const uint8_t* cg_glyph(uint16_t, bool* half) {
  // Static, so the returned pointer outlives the call.
  static const uint8_t blank[32] = {};
  *half = false;
  return blank;
}
const uint8_t* cg_ank(uint8_t) {
  static const uint8_t blank[16] = {};
  return blank;
}
bool cg_is_user_code(uint16_t) {
  return false;
}
int cg_user_index(uint16_t) {
  return -1;
}
void cg_user_dump(uint8_t*) {}
int cg_state_load(const char*, std::string*) {
  return 0;
}
int cg_state_save(const char*) {
  return 0;
}
void cg_power_on() {}
