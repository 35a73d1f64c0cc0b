// SPDX-License-Identifier: MIT
// The user's base directories on the host.
#include "platform/xdg_dirs.h"

#include <cstdlib>

std::string xdg_dir(const char* variable, const char* below_home) {
  const char* dir = std::getenv(variable);
  if (dir && dir[0] == '/') return dir;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::string();
  return std::string(home) + "/" + below_home;
}
