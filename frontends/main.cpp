// SPDX-License-Identifier: MIT
// mikeron: the editor on our emulated PC-98. Parses the machine options, powers the machine on,
// starts a front end and hands the program its own arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell.h"
#include "frontends/fe_headless.h"
#include "frontends/open_file.h"
#include "frontends/usage.h"
#include "frontends/window_module.h"
#include "platform/cg.h"
#include "platform/machine.h"
#include "platform/xdg_dirs.h"

static std::string default_cg_state_path() {
  std::string dir = xdg_dir("XDG_STATE_HOME", ".local/state");
  return dir.empty() ? dir : dir + "/mikeron/cg-state";
}

int main(int argc, char** argv) {
  MachineOptions o;
  std::string err;
  if (machine_parse_options(argc, argv, &o, &err) != 0) {
    std::fprintf(stderr, "mikeron: %s\n", err.c_str());
    return 2;
  }
  if (o.help) {
    print_usage(default_cg_state_path());
    return 0;
  }
  // The ROM installed with the program, unless a dump was named.
  if (o.font_rom.empty()) o.installed_rom = cg_installed_rom_path();
  if (o.version) {
    print_version(o);
    return 0;
  }
  bool headless = !o.headless_script.empty();
  if (headless && fe_headless_load(o.headless_script.c_str(), &err) != 0) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  if (!headless && o.cg_state.empty()) {
    o.cg_state = default_cg_state_path();
    o.cg_state_default = true;
    // Said as for a state directory that cannot be made: the run goes on without one.
    if (o.cg_state.empty())
      std::fprintf(stderr, "mikeron: %s; the user characters will not be kept\n",
                   xdg_home_fault().c_str());
  }
  // Both front ends keep the ROM they built for the next start.
  o.rom_cache = cg_rom_cache_path();
  int status = 0;
  if (open_file_prepare(&o, &err, &status) != 0) {
    std::fprintf(stderr, "mikeron: %s\n", err.c_str());
    return status;
  }
  if (machine_power_on(o, &err, &status) != 0) {
    std::fprintf(stderr, "mikeron: %s\n", err.c_str());
    return status;
  }
  if (open_file_verify(o, &err) != 0) {
    std::fprintf(stderr, "mikeron: %s\n", err.c_str());
    return 2;
  }
  if (headless) {
    fe_headless_start();
  } else if (window_module_start(&err) != 0) {
    std::fprintf(stderr, "mikeron: %s\n", err.c_str());
    return 1;
  }
  // The program sees its own name and its own arguments only, as a DOS program would.
  std::vector<char*> args;
  static char name[] = "MIKERON.EXE";
  args.push_back(name);
  for (auto& a : o.program_args) args.push_back(a.data());
  args.push_back(nullptr);
  mikeron_main(int(args.size()) - 1, args.data());
}
