// SPDX-License-Identifier: MIT
// Where the ROM installed with the program is: share/mikeron beside the executable's bin.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cg.h"

std::string cg_installed_rom_path() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  std::string prefix(exe, size_t(n));
  // The executable's directory, then the directory above it: /usr/bin/mikeron gives /usr.
  for (int up = 0; up < 2; up++) {
    size_t slash = prefix.rfind('/');
    if (slash == std::string::npos) return std::string();
    prefix.resize(slash);
  }
  std::string path = prefix + "/share/mikeron/font.rom";
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}
