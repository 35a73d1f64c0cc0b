// SPDX-License-Identifier: MIT
// mikeron-fnt: gaiji sets out to today's fonts and documents, and back.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fnt/commands.h"
#include "fnt/history_commands.h"
#include "fnt/image_file.h"

namespace {

// Turns the command line into one call of a command function, whose exit status becomes the
// program's. The general help, the version, history and restore are dealt with first; the other
// commands are looked up in a table that says which options and how many operands each takes.
// Options are gathered into an FntOptions and operands into a list, in whatever order they come.
// Combinations that make no sense are refused before a command function runs, so a usage error
// found here has read and written no file.
const char* const Usage =
    "usage: mikeron-fnt COMMAND [OPTION...] FILE...\n"
    "\n"
    "Takes the gaiji (user characters 0x7621-0x777E) of a mikeron \".FNT\" file or of its\n"
    "character-generator state file to today's fonts and documents, and back. The user codes\n"
    "are the private-use characters U+E000-U+E0BB, in the order Windows gives its first user row.\n"
    "\n"
    "commands:\n"
    "  info FILE                 records, the codes held and every problem found\n"
    "  show FILE [CODE...]       the glyphs as text art (CODE: 7621, 0x7621 or U+E000)\n"
    "  export FILE OUT           OUT by its extension: .ttf, .bdf, .hex or .png\n"
    "  import IN OUT.FNT         IN: .bdf, .hex, a .png sheet, or any font FreeType opens\n"
    "                            (.ttf, .otf, .pcf, ...)\n"
    "  text IN OUT               a PC-98 Shift-JIS text file to UTF-8\n"
    "  history [STATE]           the editor's steps kept beside its state file\n"
    "  restore --at N OUT.FNT [STATE], restore --at N --state [STATE]\n"
    "                            the user characters as after step N, to OUT.FNT or the state\n"
    "  text -o OUTDIR IN...      many, into OUTDIR under their own names (-r: folder trees)\n"
    "  ls IMAGE[::DIR]           what a disk image holds, a line for each entry\n"
    "\n"
    "options:\n"
    "  --family NAME             the font's family name (.ttf, .bdf); default \"Mikeron Gaiji\"\n"
    "  --unicode                 a .bdf of the private-use characters instead of JIS codes\n"
    "  --scale N                 the dot size of a .png sheet, 1-32 pixels; default 4\n"
    "  --html FONT.ttf           text: a web page as the machine showed it, with FONT.ttf\n"
    "  -o OUTDIR, -r             text: the folder for many outputs; folders converted whole\n"
    "  --modern-text             with --html: the browser's fonts for all but the gaiji\n"
    "  --help                    this help (after a command: that command's)\n"
    "  --version                 the version\n"
    "\n"
    "FILE may be a \".FNT\" file or a state file such as ~/.local/state/mikeron/cg-state.\n"
    "Every output is written to a temporary file and renamed, never left half-written.\n"
    "Any FILE, IN or OUT may be a file inside an emulator's disk image, IMAGE::PATH\n"
    "(GAME.HDM::FONTS\\MYSET.FNT); an image is written in place, whole or not at all.\n"
    "\n"
    "exit status: 0 done; 1 a file could not be read or written or holds something wrong\n"
    "(info: problems found; text: bytes that are not Shift-JIS; export, import: no code with a\n"
    "dot); 2 a wrong command line, or an output that is an input or no regular file (info:\n"
    "FILE cannot be read).\n";

// One row serves the lookup of the command, the check of its options, the count of its operands
// and its own --help. history and restore have no row because main hands them on before the
// lookup.
struct CommandHelp {
  const char* name;
  int min_operands, max_operands;  // max -1: any number
  // takes() looks for whole words between single spaces, so each option must be spelled in full
  // here.
  const char* options;             // the options it takes, space separated
  const char* help;
};

// A new command needs a row here and a branch near the end of main: a name with no branch there
// falls through to the export code.
const CommandHelp Commands[] = {
    {"info", 1, 1, "",
     "usage: mikeron-fnt info FILE\n"
     "Lists the records of FILE, the codes held (as ranges) and every problem: an incomplete\n"
     "tail, codes outside the user rows, repeated codes, blank records.\n"
     "exit status: 0 clean, 1 problems found, 2 FILE cannot be read.\n"},
    {"show", 1, -1, "",
     "usage: mikeron-fnt show FILE [CODE...]\n"
     "Draws the glyphs of FILE (or only the CODEs: 7621, 0x7621 or U+E000) in the terminal, two\n"
     "dot rows a line, each with its code and its Unicode character.\n"},
    {"export", 2, 2, "--family --unicode --scale",
     "usage: mikeron-fnt export [--family NAME] [--unicode] [--scale N] FILE OUT\n"
     "Writes the set in FILE to OUT, by OUT's extension:\n"
     "  .ttf  a TrueType font to install (~/.local/share/fonts, then fc-cache); --family NAME\n"
     "  .bdf  a BDF 2.1 font of the JIS codes, or with --unicode of the private-use characters\n"
     "  .hex  GNU Unifont hex lines\n"
     "  .png  a sheet of all 188 codes; --scale N pixels a dot (default 4)\n"
     "Blank codes are left out.\n"},
    {"import", 2, 2, "",
     "usage: mikeron-fnt import IN OUT.FNT\n"
     "Reads a .bdf (JIS or Unicode encoded), a .hex, a .png sheet as export writes it, or any\n"
     "font FreeType opens (.ttf, .otf, .pcf, ...: the private-use glyphs rendered at 16 pixels\n"
     "per em), and writes the codes that hold a dot to OUT.FNT in ascending order.\n"},
    {"text", 1, -1, "--html --modern-text -o -r",
     "usage: mikeron-fnt text [--html FONT.ttf [--modern-text]] IN OUT\n"
     "       mikeron-fnt text -o OUTDIR [-r] IN...\n"
     "Converts a PC-98 Shift-JIS text file to UTF-8: the user codes to the private-use\n"
     "characters, the NEC characters, the IBM extensions and the Windows user area as CP932\n"
     "has them, the half-width double-byte characters to their Unicode forms; CR LF kept, a\n"
     "final 0x1A dropped. Bytes that are not Shift-JIS are reported with their offsets (the\n"
     "first 100, then a count) and written as U+FFFD (exit status 1). With --html, OUT is a\n"
     "web page showing the document as the PC-98 screen did: the gaiji drawn by FONT.ttf, every\n"
     "other character by the machine's own glyphs (8 x 16 and 16 x 16 dots, from the ROM the\n"
     "editor builds; only those the document uses), all on whole pixels. With --modern-text\n"
     "the browser's fonts draw all but the gaiji: their widths are no whole number of 8-dot\n"
     "cells, so the gaiji after them may fall between pixels and look blurred.\n"
     "With -o, each IN goes into OUTDIR under its own name; with -r, a folder IN as its whole\n"
     "tree, its shape kept. A progress line shows on a terminal and a summary at the end; exit\n"
     "status 1 when any file had problems, the others written all the same.\n"},
    {"ls", 1, 1, "",
     "usage: mikeron-fnt ls IMAGE[::DIR]\n"
     "Lists a directory of a disk image (.hdm, .fdi, .d88, .nfd, .hdi, .nhd or raw; IMAGE@N for\n"
     "a hard disk's N-th FAT partition), one entry a line: NAME.EXT, a tab and its size for a\n"
     "file, NAME\\ for a directory; names in UTF-8.\n"},
};

// Returns the status as well as printing, so that a caller can refuse and leave in one statement.
int usage_error(const std::string& message) {
  fnt_error(message + " (see mikeron-fnt --help)");
  return EXIT_USAGE;
}

// The spaces put round both the list and the option make it match whole words only: "-o" is found
// in the list of text, but "--modern" is not, though "--modern-text" stands there.
bool takes(const CommandHelp& c, const char* option) {
  std::string list = std::string(" ") + c.options + " ";
  return list.find(std::string(" ") + option + " ") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage_error("no command given");
  std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(Usage, stdout);
    return EXIT_DONE;
  }
  if (first == "--version") {
    std::printf("mikeron-fnt %s\n", MIKERON_VERSION);
    return EXIT_DONE;
  }
  // rfind from position 0 can match only at the start, so this is a test for a leading "-".
  // Options are accepted only after the command's name.
  if (first.rfind("-", 0) == 0) return usage_error("unknown option " + first);
  // Passed on unparsed, with the command's name as the first argument of the shifted argv.
  if (first == "history" || first == "restore") return fnt_history_command(argc - 1, argv + 1);
  // Stays null when no row matches; the check after the loop must come before any use of it.
  const CommandHelp* command = nullptr;
  for (const CommandHelp& c : Commands)
    if (first == c.name) command = &c;
  if (!command) return usage_error("unknown command " + first);

  FntOptions o;
  std::vector<std::string> operands;
  bool options_end = false;
  for (int i = 2; i < argc; i++) {
    std::string a = argv[i];
    // Options and operands may be mixed, as in "export A.FNT --scale 8 B.png". A lone "-" is an
    // operand, and so is everything after "--".
    if (options_end || a.size() < 2 || a[0] != '-') {
      operands.push_back(a);
      continue;
    }
    // The "--" itself is dropped; it lets a file whose name begins with "-" be given.
    if (a == "--") {
      options_end = true;
      continue;
    }
    // Answered as soon as it is met, before the operands are counted, so "export --help" works
    // without files. A wrong option earlier on the line is reported instead.
    if (a == "--help" || a == "-h") {
      std::fputs(command->help, stdout);
      return EXIT_DONE;
    }
    std::string name = a, value;
    bool has_value = false;
    // Only the first "=" splits, so "--family=A=B" gives the value "A=B". has_value tells
    // "--family=", an empty value, from "--family", whose value is the next argument. The short
    // options take the same form, "-o=DIR", while "-oDIR" is an unknown option.
    if (size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq), value = a.substr(eq + 1), has_value = true;
    }
    // Two checks for two messages: a name no command in the table knows is unknown, while one that
    // belongs to another command is refused by the next check, as in "info takes no option
    // --scale".
    if (name != "--family" && name != "--unicode" && name != "--scale" && name != "--html" &&
        name != "-o" && name != "-r" && name != "--modern-text")
      return usage_error("unknown option " + name);
    if (!takes(*command, name.c_str()))
      return usage_error(std::string(command->name) + " takes no option " + name);
    // The options without a value end here; those that go on below all need one.
    if (name == "--unicode" || name == "-r" || name == "--modern-text") {
      if (has_value) return usage_error(name + " takes no value");
      (name == "-r" ? o.recursive : name == "--unicode" ? o.unicode : o.modern_text) = true;
      continue;
    }
    if (!has_value) {
      // The next argument is the value whatever it looks like, so "--family --unicode" names the
      // family "--unicode". The ++i keeps the loop from seeing it again as an option or operand.
      if (i + 1 >= argc) return usage_error(name + " needs a value");
      value = argv[++i];
    }
    if (name == "--family") {
      if (value.empty()) return usage_error("--family needs a name");
      // The _given flags record that the option was present, whatever its value, so that the
      // checks at the end can refuse it for an output it has no bearing on.
      o.family = value, o.family_given = true;
    } else if (name == "--scale") {
      char* end;
      long n = std::strtol(value.c_str(), &end, 10);
      // *end refuses trailing characters, as in "4x". The empty value needs its own test because
      // there strtol stops at the terminator and *end is 0. A number too large for long comes back
      // as the largest or smallest long and fails the range test.
      if (value.empty() || *end || n < 1 || n > 32)
        return usage_error("--scale needs a whole number of pixels from 1 to 32, not " + value);
      o.scale = int(n), o.scale_given = true;
    } else if (name == "-o") {
      if (value.empty()) return usage_error("-o needs a folder");
      o.out_dir = value;
    } else {
      // Only --html is left: the list of known names above let nothing else through.
      if (value.empty()) return usage_error("--html needs a font file");
      o.html_font = value;
    }
  }
  int n = int(operands.size());
  // A maximum of -1 skips the upper test. The message gives one number when minimum and maximum
  // agree, so export with three operands says "export needs 2 files, got 3".
  if (n < command->min_operands || (command->max_operands >= 0 && n > command->max_operands))
    return usage_error(std::string(command->name) + " needs " +
                       (command->min_operands == command->max_operands
                            ? std::to_string(command->min_operands)
                            : "at least " + std::to_string(command->min_operands)) +
                       (command->min_operands == 1 ? " file" : " files") + ", got " +
                       std::to_string(n));

  std::string name = command->name;
  if (name == "info") return fnt_info(operands[0]);
  // The first operand is the file and the rest are the codes; the list of codes may be empty.
  if (name == "show") return fnt_show(operands[0], {operands.begin() + 1, operands.end()});
  if (name == "import") return fnt_import(operands[0], operands[1]);
  if (name == "text") {
    if (o.modern_text && o.html_font.empty())
      return usage_error("--modern-text is for a page made with --html only");
    // An empty folder name was refused while parsing, so an empty out_dir means that -o was not
    // given.
    if (o.out_dir.empty()) {
      if (o.recursive) return usage_error("text: -r is for -o OUTDIR");
      // The table asks only for one operand or more, since with -o any number of inputs will do;
      // the plain form needs exactly IN and OUT, which is checked here.
      if (n != 2) return usage_error("text needs 2 files, got " + std::to_string(n));
      return fnt_text(operands[0], operands[1], o);
    }
    if (!o.html_font.empty()) return usage_error("text: --html takes one IN and one OUT, not -o");
    // With -o all the operands are inputs, none is an output.
    return fnt_text_many(operands, o);
  }
  if (name == "ls") return fnt_ls(operands[0]);
  // Only export gets this far, and its row asks for exactly two operands, so operands[1] exists.
  std::string ext = file_extension(operands[1]);
  if (ext != ".ttf" && ext != ".bdf" && ext != ".hex" && ext != ".png")
    return usage_error("export: " + operands[1] + " must end in .ttf, .bdf, .hex or .png");
  // An option the format has no use for is an error, not ignored: even "--scale 4", the default,
  // is refused for a .ttf because scale_given is set.
  if (o.unicode && ext != ".bdf") return usage_error("--unicode is for a .bdf only");
  if (o.scale_given && ext != ".png") return usage_error("--scale is for a .png only");
  if (o.family_given && ext != ".ttf" && ext != ".bdf")
    return usage_error("--family is for a .ttf or a .bdf only");
  return fnt_export(operands[0], operands[1], o);
}
