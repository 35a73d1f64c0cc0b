// SPDX-License-Identifier: MIT
// Power-on, the poll that every input service goes through, and the end of a run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MachineOptions {
  std::string headless_script;                       // --headless SCRIPT; empty: the window
  std::vector<std::pair<char, std::string>> drives;  // --drive X=DIR, in the order given
  std::string cwd;           // --cwd X:\PATH; empty: the root of the lowest mapped drive
  bool no_mouse = false;     // --no-mouse
  bool no_ext_rows = false;  // --no-ext-rows
  std::string font_rom;      // --font-rom FILE; empty: built from the installed fonts
  std::string cg_state;      // --cg-state FILE; empty: none (headless) or the default (window)
  std::string rom_cache;     // the built ROM's cache file; empty: none
  int scale = 0;             // --scale N, the window's whole scale; 0: the largest that fits
  bool aspect_4_3 = false;   // --aspect 4:3: the window stretches the picture to a 4:3 monitor
  bool help = false;         // --help: the usage is printed and nothing runs
  bool version = false;      // --version: the version is printed and nothing runs
  bool open = false;         // --open [FILE]: A: is FILE's folder (or the user's own folder)
  std::string open_file;     // the FILE of --open, a host path; empty: none
  std::vector<std::string> program_args;  // what the program receives after its name

  // cg_state is the user's own state file (the window's default), not one that --cg-state named.
  bool cg_state_default = false;
  // The ROM installed with the program (cg_installed_rom_path); empty: none.
  std::string installed_rom;
};

// Parses the machine options; 0 on success, -1 with a one-line message in err.
int machine_parse_options(int argc, char** argv, MachineOptions* o, std::string* err);

// Builds the machine from the options: the character generator's ROM, the drives, the current
// directory, the user rows. 0 on success; -1 with a message in err and the exit status in
// status (1: fonts missing, 2: a bad option value).
int machine_power_on(const MachineOptions& o, std::string* err, int* status);
// The options the machine was powered on with (the front ends read their own there).
const MachineOptions& machine_options();

// Every ms_get_state and kb_poll lands here: writes the user rows back when they changed,
// then lets the front end take its input.
void machine_poll();
uint64_t machine_poll_count();

// The character-generator state file in use (a link's target), empty when none.
extern std::string MachineCgStatePath;

// Writes the state file if the user rows changed since it was last written.
void machine_save_cg_state();
