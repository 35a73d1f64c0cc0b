// SPDX-License-Identifier: MIT
// Builds the character generator's ROM from the installed fonts once, when the program is
// built, for installing with it. Usage: make-rom FILE (the layout of a real machine's dump).
#include <cstdio>
#include <string>

#include "platform/cg.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-rom FILE\n");
    return 2;
  }
  std::string err;
  if (cg_rom_from_fonts(&err) != 0) {
    std::fprintf(stderr, "make-rom: %s\n", err.c_str());
    return 1;
  }
  if (cg_rom_write_dump(argv[1]) != 0) {
    std::fprintf(stderr, "make-rom: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
