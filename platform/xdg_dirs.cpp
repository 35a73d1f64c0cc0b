// SPDX-License-Identifier: MIT
// The user's base directories on the host.
#include "platform/xdg_dirs.h"

#include <cstdlib>
#include <fstream>

// Builds host directories from the environment and the desktop's user-dirs.dirs, with an empty
// string for no usable home. HOME is used only after xdg_home_fault accepts it, because a string
// cannot be built from a null getenv result.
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

std::string xdg_user_dir(const char* name, const char* fallback) {
  if (!xdg_home_fault().empty()) return std::string();
  std::string home = std::getenv("HOME");
  std::ifstream f(xdg_dir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string key = std::string("XDG_") + name + "_DIR=", line;
  while (std::getline(f, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // Dropping five characters keeps the slash: with home "/home/u", "$HOME/Docs" gives
    // "/home/u/Docs". A bare "$HOME/" is passed over and the search goes on.
    if (v.compare(0, 6, "$HOME/") == 0 && v.size() > 6) return home + v.substr(5);
    if (!v.empty() && v[0] == '/') return v;
  }
  return home + "/" + fallback;
}
