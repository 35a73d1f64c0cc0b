// SPDX-License-Identifier: MIT
// Power-on of the machine and the poll that every input service goes through.
#include "platform/machine.h"

#include <chrono>
#include <cstdio>

#include "gaiji/atomic_file.h"
#include "gaiji/state_lock.h"
#include "platform/cg.h"
#include "platform/dos.h"
#include "platform/fe.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/ms.h"
#include "platform/tx.h"

std::string MachineCgStatePath;
static uint64_t PollCount;

// The state file of the user rows. A file named by --cg-state must be a state file (or not
// exist yet). The user's own state file is never lost: when damaged it is set aside and the
// rows start blank; when it or its directory cannot be used the machine runs on without it.
// Either is said once.
static int open_cg_state(const MachineOptions& o, std::string* err) {
  MachineCgStatePath.clear();
  if (o.cg_state.empty()) return 0;
  std::string path = link_target(o.cg_state.c_str());
  std::string why, aside;
  int loaded = cg_state_load(path.c_str(), &why);
  if (loaded != 0 && !o.cg_state_default) {
    *err = why;
    return -1;
  }
  if (loaded == -2 && cg_state_set_aside(path.c_str(), &aside) == 0) {
    std::fprintf(stderr, "mikeron: %s; it is kept as %s and the user characters start blank\n",
                 why.c_str(), aside.c_str());
  } else if (loaded != 0) {
    std::fprintf(stderr, "mikeron: %s; the user characters will not be kept\n", why.c_str());
    return 0;
  }
  if (cg_state_check_dir(path.c_str(), &why) != 0) {
    std::fprintf(stderr, "mikeron: %s; the user characters will not be kept\n", why.c_str());
    return 0;
  }
  // Under the lock that every writer holds, so that another copy's write is never taken for
  // one cut short.
  int lock = state_lock(path.c_str());
  if (lock != STATE_LOCK_HELD) remove_stale_temporaries(path.c_str());
  state_unlock(lock);
  MachineCgStatePath = path;
  return 0;
}

static MachineOptions Options;

const MachineOptions& machine_options() {
  return Options;
}

// The ROM installed with the program; without it (or when it is damaged, said once) the build
// from the installed fonts.
static int rom_from_installed_or_fonts(const MachineOptions& o, std::string* err) {
  std::string why;
  int r = cg_rom_installed_or_fonts(o.installed_rom, o.rom_cache, &why, err);
  if (!why.empty())
    std::fprintf(stderr, "mikeron: %s; the ROM is built from the installed fonts\n", why.c_str());
  return r;
}

int machine_power_on(const MachineOptions& o, std::string* err, int* status) {
  Options = o;
  // Missing font packages end the run with 1; a bad option value with 2.
  *status = 1;
  if (o.font_rom.empty() && rom_from_installed_or_fonts(o, err) != 0) return -1;
  *status = 2;
  if (!o.font_rom.empty() && cg_rom_from_dump(o.font_rom.c_str(), err) != 0) return -1;
  cg_set_ext_rows(!o.no_ext_rows);
  cg_power_on();
  if (open_cg_state(o, err) != 0) return -1;
  gr_power_on();
  tx_power_on();
  ms_power_on(!o.no_mouse);
  kb_power_on();
  dos_power_on();
  for (const auto& [letter, dir] : o.drives)
    if (dos_map_drive(letter, dir, err) != 0) return -1;
  if (o.drives.empty() && dos_map_drive('A', ".", err) != 0) return -1;
  if (!o.cwd.empty() && dos_set_current(o.cwd, err) != 0) return -1;
  *status = 0;
  return 0;
}

// After a failed write the state is tried again once a second, not at every poll: the program
// polls without pause, and a full disk must not cost a write and a flush each time.
static bool SaveFailed;
static std::chrono::steady_clock::time_point NextTry;

void machine_save_cg_state() {
  if (!CgUserChanged) return;
  if (!MachineCgStatePath.empty() && cg_state_save(MachineCgStatePath.c_str()) != 0) {
    if (!SaveFailed)
      std::fprintf(stderr, "mikeron: cannot write the user characters to %s\n",
                   MachineCgStatePath.c_str());
    SaveFailed = true;
    NextTry = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    return;
  }
  SaveFailed = false;
  CgUserChanged = false;
}

void machine_poll() {
  PollCount++;
  if (CgUserChanged && (!SaveFailed || std::chrono::steady_clock::now() >= NextTry))
    machine_save_cg_state();
  Fe->poll();
}

uint64_t machine_poll_count() {
  return PollCount;
}
