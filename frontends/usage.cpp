// SPDX-License-Identifier: MIT
// What `mikeron --help` and `mikeron --version` print.
#include "frontends/usage.h"

#include <cstdio>

#include "platform/cg.h"

#ifndef MIKERON_VERSION
// Holds the fixed help texts and writes them, or the version and the source of the font ROM, to
// standard output. The help is kept in two arrays because print_usage puts a line worked out at
// run time, the caller's own state file, between them. print_version only reports what the options
// already say, so main must settle the ROM paths before calling it. A build may define the version
// itself, as a quoted string, since it is printed with %s.
#define MIKERON_VERSION "unknown"
#endif

// The literals join into one string with nothing between them, so each line needs its own \n, and
// a backslash of a machine path is written twice. The state file paragraph has to stay last, for
// the "For you" line printed next completes it. Its 188 characters are two rows, 0x76 and 0x77, of
// 94 codes each, 0x21 to 0x7E.
static const char Usage[] =
    "Usage: mikeron [OPTION]... [FONTNAME]\n"
    "       mikeron --headless SCRIPT [OPTION]... [FONTNAME]\n"
    "\n"
    "The user-character (gaiji) editor of the NEC PC-9801 on an emulated PC-98 of its own.\n"
    "FONTNAME is a font file without its \".FNT\" extension, as a path of the machine\n"
    "(MYSET, A:\\FONTS\\MYSET); it is loaded into the user characters at start.\n"
    "\n"
    "Machine options:\n"
    "  --drive X=DIR      drive X: (A to Z) is the host directory DIR; repeatable\n"
    "                     (default: A: is the current directory)\n"
    "  --drive X=IMAGE    drive X: is the FAT disk in an emulator's disk image (.hdm, .fdi,\n"
    "                     .d88, .nfd, .hdi, .nhd, raw); IMAGE@N: a hard disk's N-th partition\n"
    "  --open [FILE.FNT]  drive A: is the folder of the host file FILE.FNT, which is loaded\n"
    "                     (as the desktop opens a file); without FILE, as the desktop menu\n"
    "                     starts it, A: is your own folder ~/Documents/mikeron (your\n"
    "                     documents folder's mikeron), made on the first start\n"
    "  --cwd X:\\PATH      the machine's current drive and directory at start\n"
    "                     (default: the root of the lowest drive)\n"
    "  --no-mouse         the machine has no mouse (the editor then ends with status 1)\n"
    "  --no-ext-rows      the character generator lacks rows 0x79 to 0x7C\n"
    "  --font-rom FILE    the ROM patterns come from FILE, a 288,768-byte dump of a real\n"
    "                     machine's font ROM (default: the ROM installed with mikeron,\n"
    "                     else built from the installed JIS bitmap fonts; see --version)\n"
    "  --cg-state FILE    the user characters are loaded from FILE at start and kept in it\n"
    "                     (default: the state file below; headless: none)\n"
    "  --headless SCRIPT  no window: the machine is driven by the commands of SCRIPT\n"
    "Window options:\n"
    "  --scale N          each dot of the 640 x 400 screen is N x N pixels, N from 1 to 16\n"
    "                     (default: the largest that fits the display, a whole scale\n"
    "                     where one fills it well; a scale too large comes down to one\n"
    "                     that fits, said in one line)\n"
    "  --aspect 4:3       the picture is stretched to the proportions of the 4:3 monitor\n"
    "                     it was made for, 640 x 480 (default: square dots)\n"
    "  In the window, F11 or Alt+Enter switches full screen on and off.\n"
    "Other options:\n"
    "  --help, -h         print this and exit\n"
    "  --version, -V      print the version and the fonts of the ROM, and exit\n"
    "\n"
    "Drives: the machine's drives are host directories. Without --drive, A: is the current\n"
    "directory; with --drive, only the drives given exist. A font file A:\\FONTS\\MYSET.FNT\n"
    "is the host file DIR/FONTS/MYSET.FNT. A drive over a disk image reads and writes the\n"
    "image in place, through a journal beside it (IMAGE.mikeron-journal) while it writes.\n"
    "\n"
    "State file: the window keeps the 188 user characters (codes 0x7621 to 0x777E) between\n"
    "runs in $XDG_STATE_HOME/mikeron/cg-state, else ~/.local/state/mikeron/cg-state.\n";

// These numbers must agree with what main returns: 2 for a bad option or script line, 1 when the
// window module does not start. For a failed power-on main passes on the status it was given.
static const char ExitStatus[] =
    "Exit status:\n"
    "  0  the editor was quit (FILE, then 終了 at the right end of the bar), or a\n"
    "     headless script ran out\n"
    "  1  no mouse, the JIS bitmap fonts are missing, or no window can be opened\n"
    "  2  a bad option, script line, drive, ROM dump or state file\n"
    "  3  (headless) the program stopped polling for 10 seconds\n"
    "  129, 130, 143  the window ended by SIGHUP, SIGINT (Ctrl+C) or SIGTERM; the\n"
    "     state file is kept\n";

// The path is the default one, not one named by --cg-state. It is empty when main found no state
// directory to build it from, and then only its line is left out; the blank line before the exit
// statuses is printed either way, as fputs adds no newline of its own.
void print_usage(const std::string& state_path) {
  std::fputs(Usage, stdout);
  if (!state_path.empty()) std::printf("For you: %s\n", state_path.c_str());
  std::fputs("\n", stdout);
  std::fputs(ExitStatus, stdout);
}

// Names one source, the first that applies: a dump named by the user, the installed ROM, then the
// separate fonts. main looks for the installed ROM only when no dump was named.
void print_version(const MachineOptions& o) {
  std::printf("mikeron %s\n", MIKERON_VERSION);
  if (!o.font_rom.empty()) {
    std::printf("Font ROM: the dump %s\n", o.font_rom.c_str());
    return;
  }
  if (!o.installed_rom.empty()) {
    std::printf("Font ROM: %s, built with the program from Shinonome and GNU Unifont\n",
                o.installed_rom.c_str());
    return;
  }
  // With neither path set, the ROM would be built from these files. One that was not found is
  // still listed, with its path and " (missing)" after it, so that the user sees where it was
  // expected.
  std::printf("Font ROM built from:\n");
  for (const CgRomFont& f : cg_rom_font_files())
    std::printf("  %s: %s%s\n", f.role, f.path.c_str(), f.found ? "" : " (missing)");
}
