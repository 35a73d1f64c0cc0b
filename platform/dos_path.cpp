// SPDX-License-Identifier: MIT
// Machine paths to host paths: component by component, case-insensitively, never out of
// the drive's directory.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dos_host.h"

int dos_push_component(std::vector<std::string>* parts, const std::string& component) {
  if (component == ".") return 0;
  if (component == "..") {
    if (parts->empty()) return -1;
    parts->pop_back();
    return 0;
  }
  std::string upper = dos_upper(component);
  if (!dos_valid_name(upper)) return -1;
  parts->push_back(upper);
  return 0;
}

int dos_split_path(const char* path, int* drive, std::vector<std::string>* dir, std::string* last) {
  if (!path || !*path) return -1;
  std::string p = path;
  size_t i = 0;
  *drive = dos_current_drive();
  if (p.size() >= 2 && p[1] == ':') {
    char l = p[0];
    if (l >= 'a' && l <= 'z') l = char(l - 'a' + 'A');
    if (l < 'A' || l > 'Z') return -1;
    *drive = l - 'A';
    i = 2;
  }
  if (*drive < 0 || !DosDrives[*drive].mapped) return -1;
  if (i < p.size() && p[i] == '\\') {
    dir->clear();
    i++;
  } else {
    *dir = DosDrives[*drive].cwd;
  }
  // Components split at backslashes that are not the second byte of a Shift-JIS pair.
  std::vector<std::string> comps(1);
  while (i < p.size()) {
    uint8_t c = uint8_t(p[i]);
    if (i + 1 < p.size() && dos_lead_byte(c) && dos_trail_byte(uint8_t(p[i + 1]))) {
      comps.back().append(p, i, 2);
      i += 2;
      continue;
    }
    if (c == '/') return -1;
    if (c == '\\')
      comps.emplace_back();
    else
      comps.back() += char(c);
    i++;
  }
  for (size_t k = 0; k + 1 < comps.size(); k++)
    if (comps[k].empty() || dos_push_component(dir, comps[k]) != 0) return -1;
  *last = comps.back();
  return 0;
}

bool dos_host_inside(int drive, const std::string& real) {
  const std::string& root = DosDrives[drive].host;
  if (real == root) return true;
  if (root == "/") return !real.empty() && real[0] == '/';
  return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
         real[root.size()] == '/';
}

std::string dos_host_join(const std::string& dir, const std::string& name) {
  if (dir.empty() || name.empty()) return dir.empty() ? name : dir;
  return dir == "/" ? dir + name : dir + "/" + name;
}

// The drive and open directory of a path, and the DOS name of its last component.
static int host_parent(const char* path, DosHostFile* f, std::string* upper) {
  std::vector<std::string> parts;
  std::string last;
  if (dos_split_path(path, &f->drive, &parts, &last) != 0) return -1;
  *upper = dos_upper(last);
  if (!dos_valid_name(*upper)) return -1;
  return dos_host_dir(f->drive, parts, &f->dir);
}

int dos_host_file(const char* path, bool for_create, DosHostFile* f) {
  std::string upper;
  if (host_parent(path, f, &upper) != 0) return -1;
  f->exists = dos_find_entry(f->dir, upper, &f->name) == 0;
  if (f->exists) return 0;
  if (!for_create) return -1;
  f->name = upper;
  return 0;
}

int dos_host_open(const char* path, int flags, DosHostFile* f) {
  std::string upper;
  if (host_parent(path, f, &upper) != 0) return -1;
  int fd = dos_open_entry(f->dir, upper, flags, &f->name);
  f->exists = fd >= 0;
  return fd;
}

// The canonical host path of what a path names, for the machine's callers that show or
// compare host paths. A file that exists must be reachable beneath the drive.
int dos_resolve(const char* path, bool for_create, std::string* host) {
  if (dos_image_path(path)) return -1;  // a file inside an image has no host path
  int drive;
  std::vector<std::string> parts;
  std::string last;
  if (dos_split_path(path, &drive, &parts, &last) != 0) return -1;
  std::string rel;
  DosHostDir dir;
  if (last.empty() || last == "." || last == "..") {  // a directory: "A:\", "A:", "..\.."
    if (!last.empty() && dos_push_component(&parts, last) != 0) return -1;
    if (dos_host_dir(drive, parts, &dir) != 0) return -1;
    rel = dir.rel;
  } else {
    DosHostFile f;
    if (dos_host_file(path, for_create, &f) != 0) return -1;
    rel = dos_host_join(f.dir.rel, f.name);
    if (!f.exists) {
      char real[PATH_MAX];
      if (!realpath(dos_host_join(DosDrives[drive].host, f.dir.rel).c_str(), real)) return -1;
      *host = dos_host_join(real, f.name);
      return 0;
    }
    int fd = dos_open_beneath(f.dir, f.name, O_PATH);
    if (fd < 0) return -1;
    close(fd);
  }
  char real[PATH_MAX];
  if (!realpath(dos_host_join(DosDrives[drive].host, rel).c_str(), real)) return -1;
  if (!dos_host_inside(drive, real)) return -1;
  *host = real;
  return 0;
}
