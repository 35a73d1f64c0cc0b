// SPDX-License-Identifier: MIT
// libX11 reads and compiles the locale's Compose table (some 6,000 lines, most of SDL_Init's
// time) whenever the window opens its input method, unless it may keep the compiled table in a
// directory of the user's (Compose(5): XCOMPOSECACHE): ours, beside the ROM cache.
#include "frontends/fe_window_compose.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/xdg_dirs.h"

void compose_cache_start() {
  if (std::getenv("XCOMPOSECACHE")) return;  // the user's own choice
  std::string cache = xdg_dir("XDG_CACHE_HOME", ".cache");
  if (cache.empty()) return;
  std::string dir = cache + "/mikeron";
  // libX11 takes only a directory of the user's that no one else may write to.
  if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
  dir += "/compose";
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
  setenv("XCOMPOSECACHE", dir.c_str(), 0);
}
