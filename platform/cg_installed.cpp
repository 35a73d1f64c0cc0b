// SPDX-License-Identifier: MIT
// The ROM installed with the program, at share/mikeron beside the executable's bin.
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

int cg_rom_installed_or_fonts(const std::string& installed, const std::string& cache,
                              std::string* warning, std::string* err) {
  warning->clear();
  if (!installed.empty() && cg_rom_from_dump(installed.c_str(), warning) == 0) return 0;
  return cg_rom_from_fonts_cached(cache, err);
}
