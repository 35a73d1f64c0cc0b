// SPDX-License-Identifier: MIT
// The user's base directories on the host.
#include "platform/xdg_dirs.h"

#include <cstdlib>

std::string xdg_dir(const char* variable, const char* below_home) {
  const char* dir = std::getenv(variable);
  if (dir && dir[0] == '/') return dir;
  if (!xdg_home_fault().empty()) return std::string();
  return std::string(std::getenv("HOME")) + "/" + below_home;
}

std::string xdg_home_fault() {
  const char* home = std::getenv("HOME");
  if (!home) return "HOME is not set";
  if (!*home) return "HOME is empty";
  if (home[0] != '/') return std::string("HOME is the relative path ") + home;
  return std::string();
}
