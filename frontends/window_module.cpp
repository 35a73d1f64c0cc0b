// SPDX-License-Identifier: MIT
// The window front end's module: looked for where the build and the installation put it.
#include "frontends/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "frontends/fe_window.h"

static const char* const ModuleName = "mikeron-window.so";

// The directory of the running executable, with its trailing slash; empty when unknown.
static std::string exe_dir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string path(buf, size_t(n));
  return path.substr(0, path.rfind('/') + 1);
}

int window_module_start(std::string* err) {
  std::string dir = exe_dir();
  // Beside the executable in the build tree; lib/mikeron next to bin/ once installed.
  const std::string candidates[] = {dir + ModuleName, dir + "../lib/mikeron/" + ModuleName};
  void* module = nullptr;
  std::string first_error;
  for (const std::string& path : candidates) {
    if (access(path.c_str(), F_OK) != 0) continue;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    if (first_error.empty()) first_error = dlerror();
  }
  if (!module) {
    *err = first_error.empty() ? "the window front end is missing: no " + candidates[0] + " nor " +
                                     candidates[1] + " (--headless SCRIPT needs none)"
                               : "cannot load the window front end: " + first_error;
    return -1;
  }
  auto start = reinterpret_cast<decltype(&fe_window_start)>(dlsym(module, "fe_window_start"));
  if (!start) {
    *err = "the window front end " + std::string(ModuleName) + " lacks fe_window_start";
    dlclose(module);
    return -1;
  }
  return start(err);
}
