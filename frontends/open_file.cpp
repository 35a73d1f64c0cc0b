// SPDX-License-Identifier: MIT
// --open FILE.FNT maps the file's folder as A: and loads the file; --open alone maps the user's
// own folder (the desktop menu's start).
#include "frontends/open_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/xdg_dirs.h"

// The real path of the file opened, kept for the check after power-on.
static std::string OpenedReal;

static int own_folder(MachineOptions* o, std::string* err, int* status) {
  std::string docs = xdg_user_dir("DOCUMENTS", "Documents");
  if (docs.empty()) {
    *err = "--open: " + xdg_home_fault() + ", so there is no folder of yours to open";
    *status = 1;
    return -1;
  }
  std::string dir = docs + "/mikeron";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    *err = "--open: cannot make the folder " + dir + ": " + (ec ? ec.message() : "not a directory");
    *status = 1;
    return -1;
  }
  o->drives.emplace_back('A', dir);
  return 0;
}

int open_file_prepare(MachineOptions* o, std::string* err, int* status) {
  if (!o->open) return 0;
  *status = 2;
  for (const auto& d : o->drives)
    if (d.first == 'A') {
      *err = "--open makes drive A: itself; --drive A= cannot go with it";
      return -1;
    }
  if (!o->program_args.empty()) {
    *err = "--open takes the place of FONTNAME: give one of them";
    return -1;
  }
  if (o->open_file.empty()) return own_folder(o, err, status);
  const std::string& file = o->open_file;
  char real[PATH_MAX];
  struct stat st;
  if (!realpath(file.c_str(), real) || stat(real, &st) != 0) {
    *err = "--open " + file + ": " + std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *err = "--open " + file + ": not a file";
    return -1;
  }
  std::string path = real;
  size_t slash = path.rfind('/');
  std::string folder = slash == 0 ? "/" : path.substr(0, slash), name = path.substr(slash + 1);
  // The machine sees host names byte for byte, as Shift-JIS: the file's name must be a DOS name,
  // eight characters and ".FNT".
  bool fnt = name.size() > 4 && dos_upper(name.substr(name.size() - 4)) == ".FNT";
  if (!fnt || !dos_valid_name(dos_upper(name))) {
    *err = "--open " + file +
           ": the machine names files by DOS names, eight characters and .FNT (such as "
           "MYSET.FNT); rename the file to one";
    return -1;
  }
  o->drives.emplace_back('A', folder);
  o->program_args.push_back("A:\\" + name.substr(0, name.size() - 4));
  OpenedReal = path;
  return 0;
}

int open_file_verify(const MachineOptions& o, std::string* err) {
  if (OpenedReal.empty()) return 0;
  std::string host;
  std::string machine_path = o.program_args[0] + ".FNT";
  if (dos_resolve(machine_path.c_str(), false, &host) != 0) {
    *err = "--open " + o.open_file + ": the machine cannot reach it by its name " + machine_path;
    return -1;
  }
  if (host != OpenedReal) {
    *err = "--open " + o.open_file + ": the machine's name for it, " + machine_path +
           ", leads to another file there; rename one of them";
    return -1;
  }
  return 0;
}
