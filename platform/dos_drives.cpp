// SPDX-License-Identifier: MIT
// The drive map, the current drive and directory, and the two drive queries of start-up.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/img.h"

// Keeps the table of 26 drives, indexed by letter, and which of them is current. A mapping ties a
// letter to a host directory held open by descriptor, or hands a disk image to dos_map_image. A
// drive has to be mapped before dos_set_current can enter it; each drive remembers its own
// directory, and the queries read the same table.
DosDrive DosDrives[26];
static int CurrentDrive = -1;  // -1 until set: the lowest mapped drive

static void set_err(std::string* err, const std::string& text) {
  if (err) *err = text;
}

// The reset comes last, because the descriptor and the image number to give back are read from the
// record.
void dos_unmap(DosDrive* d) {
  if (d->root >= 0) close(d->root);
  if (d->image >= 0) img_unmount(d->image);
  *d = DosDrive{};
}

void dos_power_on() {
  for (DosDrive& d : DosDrives) dos_unmap(&d);
  CurrentDrive = -1;
  dos_files_power_on();
  dos_find_power_on();
}

// With C and E mapped and no drive chosen, this gives 2, for C. A chosen drive that is no longer
// mapped falls back the same way.
int dos_current_drive() {
  if (CurrentDrive >= 0 && DosDrives[CurrentDrive].mapped) return CurrentDrive;
  for (int d = 0; d < 26; d++)
    if (DosDrives[d].mapped) return d;
  return -1;
}

int dos_map_drive(char letter, const std::string& host_dir, std::string* err) {
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  std::string what = std::string("--drive ") + letter + "=" + host_dir;
  if (letter < 'A' || letter > 'Z') {
    set_err(err, what + ": not a drive letter A to Z");
    return -1;
  }
  char real[PATH_MAX];
  struct stat st;
  // A file is a disk image; so is a path that names none but ends in "@N" (a partition).
  bool exists = stat(host_dir.c_str(), &st) == 0;
  // "DISK.IMG@2" names no host file, so the "@" marks it as an image; an existing directory with
  // "@" in its name stays a directory.
  if ((exists && !S_ISDIR(st.st_mode)) || (!exists && host_dir.find('@') != std::string::npos))
    return dos_map_image(letter, host_dir, what, err);
  // The resolved path has no links in it, which drive_root needs: it reopens d.host with links
  // refused.
  if (!realpath(host_dir.c_str(), real) || stat(real, &st) != 0) {
    set_err(err, what + ": no such directory");
    return -1;
  }
  if (!S_ISDIR(st.st_mode)) {
    set_err(err, what + ": not a directory");
    return -1;
  }
  int root = open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    set_err(err, what + ": cannot open the directory");
    return -1;
  }
  if (!dos_beneath_available(root)) {
    close(root);
    set_err(
        err,
        what +
            ": the host cannot keep names inside a directory (openat2 needs Linux 5.6 or later)");
    return -1;
  }
  DosDrive& d = DosDrives[letter - 'A'];
  // The letter's old mapping is dropped only now that every check has passed, so a refused
  // directory leaves it in use. From here the record owns root, and dos_unmap closes it.
  dos_unmap(&d);
  d.mapped = true;
  d.host = real;
  d.root = root;
  d.cwd.clear();
  return 0;
}

int dos_set_current(const std::string& path, std::string* err) {
  std::string what = "--cwd " + path;
  if (path.size() >= 2 && path[1] == ':') {
    char l = path[0];
    if (l >= 'a' && l <= 'z') l = char(l - 'a' + 'A');
    if (l < 'A' || l > 'Z' || !DosDrives[l - 'A'].mapped) {
      set_err(err, what + ": drive " + std::string(1, path[0]) + ": is not mapped");
      return -1;
    }
  }
  int drive;
  std::vector<std::string> parts;
  std::string last;
  DosHostDir dir;
  // The tests run in this order because drive and parts are set by the split. The last component
  // is added back, since here it names a directory too. dir is needed only for the check and
  // closes its descriptor on return.
  if (dos_split_path(path.c_str(), &drive, &parts, &last) != 0 ||
      (!last.empty() && dos_push_component(&parts, last) != 0) ||
      (DosDrives[drive].image >= 0 ? dos_image_dir_exists(drive, parts)
                                   : dos_host_dir(drive, parts, &dir)) != 0) {
    set_err(err, what + ": no such directory");
    return -1;
  }
  DosDrives[drive].cwd = parts;
  CurrentDrive = drive;
  return 0;
}

// Gaps do not matter: with A and C mapped the answer is 'C'.
int probe_last_drive() {
  for (int d = 25; d >= 0; d--)
    if (DosDrives[d].mapped) return 'A' + d;
  return 0x40;
}

int get_current_dir(char* buffer, int size) {
  int drive = dos_current_drive();
  if (drive < 0 || !buffer) return -1;
  std::string s = std::string(1, char('A' + drive)) + ":\\";
  const std::vector<std::string>& cwd = DosDrives[drive].cwd;
  for (size_t i = 0; i < cwd.size(); i++) s += (i ? "\\" : "") + cwd[i];
  // The ending zero needs room too: "A:\FONTS\OLD" is 12 characters and takes a buffer of 13.
  if (size < 0 || s.size() + 1 > size_t(size)) return -1;
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return 0;
}
