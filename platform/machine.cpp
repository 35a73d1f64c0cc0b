// Power-on of the machine and the poll that every input service goes through.
#include "platform/machine.h"

#include <chrono>
#include <cstdio>

#include "platform/cg.h"
#include "platform/dos.h"
#include "platform/fe.h"
#include "platform/gr.h"
#include "platform/kb.h"
#include "platform/ms.h"
#include "platform/tx.h"

std::string MachineCgStatePath;
static uint64_t PollCount;

int machine_power_on(const MachineOptions& o, std::string* err, int* status) {
  // Missing font packages end the run with 1; a bad option value with 2.
  *status = 1;
  if (o.font_rom.empty() && cg_rom_from_fonts(err) != 0) return -1;
  *status = 2;
  if (!o.font_rom.empty() && cg_rom_from_dump(o.font_rom.c_str(), err) != 0) return -1;
  cg_set_ext_rows(!o.no_ext_rows);
  cg_power_on();
  MachineCgStatePath.clear();
  if (!o.cg_state.empty()) {
    if (cg_state_load(o.cg_state.c_str(), err) != 0) return -1;
    MachineCgStatePath = o.cg_state;
  }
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
