// SPDX-License-Identifier: MIT
// The machine options of the command line; the rest goes to the program.
#include <cstring>

#include "platform/machine.h"

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
static bool option_value(int argc, char** argv, int* i, const char* name, std::string* value,
                         std::string* err, bool* matched) {
  size_t n = std::strlen(name);
  const char* a = argv[*i];
  *matched = false;
  // A match on the leading characters is not enough, since the character after the name decides.
  // True with matched left false only means "not this option", so "--scaled" tried as "--scale"
  // raises no error here.
  if (std::strncmp(a, name, n) != 0) return true;
  if (a[n] == '=') {
    *matched = true;
    *value = a + n + 1;
  } else if (a[n] == 0) {
    *matched = true;
    // The next argument is taken as the value even when it starts with a dash.
    if (*i + 1 >= argc) {
      *err = std::string(name) + " needs a value";
      return false;
    }
    *value = argv[++*i];
  } else {
    return true;
  }
  // Both spellings meet here, so "--cwd=" and "--cwd" before an empty argument fail alike.
  if (value->empty()) {
    *err = std::string(name) + " needs a value";
    return false;
  }
  return true;
}

// A window scale larger than this would not fit any display made.
static const int MaxScale = 16;

// Decimal digits only, 1 to MaxScale.
static bool parse_scale(const std::string& v, int* scale) {
  if (v.empty()) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    // Checking after each digit keeps n at 16 or less before the next multiplication, so no step
    // exceeds 169 and a long run of digits cannot overflow. Leading zeros pass: "007" gives 7.
    if (n > MaxScale) return false;
  }
  if (n < 1) return false;
  *scale = n;
  return true;
}

// Returns 0, or -1 with err set; the fields filled before the failing argument keep their values.
int machine_parse_options(int argc, char** argv, MachineOptions* o, std::string* err) {
  bool options_done = false;
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    // An empty argument and a lone "-" go to the program. Options are still recognised after
    // program arguments, until "--" ends them.
    if (options_done || a[0] != '-' || a[1] == 0) {
      o->program_args.push_back(a);
      continue;
    }
    if (std::strcmp(a, "--") == 0) {
      options_done = true;
      continue;
    }
    // The options that stand alone and switch a field on.
    static const struct {
      const char* name;
      bool MachineOptions::*field;
    } flags[] = {
        {"--no-mouse", &MachineOptions::no_mouse}, {"--no-ext-rows", &MachineOptions::no_ext_rows},
        {"--help", &MachineOptions::help},         {"-h", &MachineOptions::help},
        {"--version", &MachineOptions::version},   {"-V", &MachineOptions::version}};
    bool flag = false;
    for (const auto& f : flags)
      if (std::strcmp(a, f.name) == 0) {
        o->*f.field = true;
        flag = true;
      }
    if (flag) continue;
    // --open takes a host file when one follows: the desktop menu starts it without one.
    if (std::strcmp(a, "--open") == 0 || std::strncmp(a, "--open=", 7) == 0) {
      o->open = true;
      // a[6] is either '=' or the terminator. In the second case a following argument with a dash
      // is left for the next round, so "--open --help" sets both switches and no file.
      if (a[6] == '=')
        o->open_file = a + 7;
      else if (i + 1 < argc && argv[i + 1][0] != '-')
        o->open_file = argv[++i];
      if (a[6] == '=' && o->open_file.empty()) {
        *err = "--open= needs a file";
        return -1;
      }
      continue;
    }
    // The options that take a value into a field of their own.
    static const struct {
      const char* name;
      std::string MachineOptions::*field;
    } valued[] = {{"--headless", &MachineOptions::headless_script},
                  {"--cwd", &MachineOptions::cwd},
                  {"--font-rom", &MachineOptions::font_rom},
                  {"--cg-state", &MachineOptions::cg_state}};
    std::string v;
    bool m = false;
    for (const auto& opt : valued) {
      if (!option_value(argc, argv, &i, opt.name, &v, err, &m)) return -1;
      // Leaving the loop at once matters: for "--cwd DIR" option_value has already moved i to DIR,
      // and another call would test DIR as an option and clear m.
      if (m) {
        o->*opt.field = v;
        break;
      }
    }
    if (m) continue;
    if (!option_value(argc, argv, &i, "--scale", &v, err, &m)) return -1;
    if (m) {
      if (!parse_scale(v, &o->scale)) {
        *err = "--scale takes a whole number from 1 to " + std::to_string(MaxScale) + ": " + v;
        return -1;
      }
      continue;
    }
    if (!option_value(argc, argv, &i, "--aspect", &v, err, &m)) return -1;
    if (m) {
      if (v != "4:3") {
        *err = "--aspect takes 4:3 only: " + v;
        return -1;
      }
      o->aspect_4_3 = true;
      continue;
    }
    if (!option_value(argc, argv, &i, "--drive", &v, err, &m)) return -1;
    if (m) {
      // v is not empty after a match, so v[0] exists. From "--drive=c=/tmp/x" only the first '='
      // is used up: v is "c=/tmp/x", the letter becomes C and the directory "/tmp/x".
      char letter = v[0] >= 'a' && v[0] <= 'z' ? char(v[0] - 32) : v[0];
      if (v.size() < 3 || letter < 'A' || letter > 'Z' || v[1] != '=') {
        *err = "--drive takes X=DIR with a drive letter A to Z: " + v;
        return -1;
      }
      // Letters are compared after the change to upper case, so "a=" and "A=" clash.
      for (auto& d : o->drives)
        if (d.first == letter) {
          *err = std::string("--drive ") + letter + " is given twice";
          return -1;
        }
      o->drives.emplace_back(letter, v.substr(2));
      continue;
    }
    *err = std::string("unknown option ") + a + "; try 'mikeron --help'";
    return -1;
  }
  return 0;
}
