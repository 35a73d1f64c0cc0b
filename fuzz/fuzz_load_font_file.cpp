// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the font-file loader as the file A:\FUZZ.FNT of a temporary drive.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fontfile/font_file.h"
#include "platform/cg.h"
#include "platform/dos.h"

static std::string DriveDir;

static void clean_up() {
  std::remove((DriveDir + "/FUZZ.FNT").c_str());
  rmdir(DriveDir.c_str());
}

static void set_up() {
  char templ[] = "/tmp/mikeron-fuzz-XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  DriveDir = templ;
  std::atexit(clean_up);
  std::string err;
  dos_power_on();
  if (dos_map_drive('A', DriveDir, &err) != 0 || dos_set_current("A:\\", &err) != 0) {
    std::fprintf(stderr, "fuzz: %s\n", err.c_str());
    std::abort();
  }
  cg_power_on();
  std::strcpy(CurrentFileName, "A:\\FUZZ");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (DriveDir.empty()) set_up();
  std::string host = DriveDir + "/FUZZ.FNT";
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  cg_power_on();
  if (load_font_file() != 0) std::abort();  // the file exists, so it must load

  // The user rows must hold the last record of each user code, and nothing else may change.
  uint8_t expected[CG_STATE_BYTES] = {};
  for (int i = 0; i < CG_USER_CODES; i++) {
    expected[34 * i] = uint8_t(0x76 + i / 94);
    expected[34 * i + 1] = uint8_t(0x21 + i % 94);
  }
  for (size_t at = 0; at + 34 <= size; at += 34) {
    int i = cg_user_index(uint16_t(data[at] << 8 | data[at + 1]));
    if (i >= 0) std::memcpy(expected + 34 * i + 2, data + at + 2, 32);
  }
  uint8_t dump[CG_STATE_BYTES];
  cg_user_dump(dump);
  if (std::memcmp(dump, expected, sizeof dump) != 0) std::abort();
  return 0;
}
