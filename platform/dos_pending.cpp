// Drive and file services that are not built yet.
#include "platform/dos.h"

int probe_last_drive() {
  return 'A';
}
int get_current_dir(char* b, int size) {
  // The root path takes four bytes, three characters and the terminating zero; a smaller size
  // fails with the buffer untouched.
  if (size < 4) return -1;
  b[0] = 'A', b[1] = ':', b[2] = '\\', b[3] = 0;
  return 0;
}
int dos_open(const char*) {
  return -1;
}
int dos_create(const char*) {
  return -1;
}
int dos_read(int, void*, int) {
  return -1;
}
int dos_write(int, const void*, int) {
  return -1;
}
int dos_close(int) {
  return -1;
}
int dos_rename(const char*, const char*) {
  return -1;
}
int dos_delete(const char*) {
  return -1;
}
// Fails without writing to the DosFind, so its fields hold only what the caller put there.
int dos_find_first(const char*, int, DosFind*) {
  return -1;
}
int dos_find_next(DosFind*) {
  return -1;
}
// Returns 0 with no mapping recorded and the error string untouched.
int dos_map_drive(char, const std::string&, std::string*) {
  return 0;
}
int dos_set_current(const std::string&, std::string*) {
  return 0;
}
int dos_resolve(const char*, bool, std::string*) {
  return -1;
}
void dos_power_on() {}
