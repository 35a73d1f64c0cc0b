// Machine paths to host paths: component by component, case-insensitively, never out of
// the drive's directory.
#include <dirent.h>
#include <sys/stat.h>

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
  return dir == "/" ? dir + name : dir + "/" + name;
}

// The host entry of dir whose upper-cased name is the DOS name; the first in byte order
// when several differ only in case.
static int find_entry(const std::string& dir, const std::string& upper, std::string* name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  bool found = false;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (dos_upper(n) == upper && (!found || n < *name)) {
      *name = n;
      found = true;
    }
  }
  closedir(d);
  return found ? 0 : -1;
}

// The canonical path of an entry, when it stays in the drive.
static int inside_real(int drive, const std::string& entry, std::string* real) {
  char buf[PATH_MAX];
  if (!realpath(entry.c_str(), buf)) return -1;
  if (!dos_host_inside(drive, buf)) return -1;
  *real = buf;
  return 0;
}

int dos_host_dir(int drive, const std::vector<std::string>& parts, std::string* host) {
  if (drive < 0 || drive >= 26 || !DosDrives[drive].mapped) return -1;
  std::string cur = DosDrives[drive].host, name, real;
  struct stat st;
  for (const std::string& part : parts) {
    if (find_entry(cur, part, &name) != 0) return -1;
    if (inside_real(drive, dos_host_join(cur, name), &real) != 0) return -1;
    if (stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    cur = real;
  }
  *host = cur;
  return 0;
}

int dos_host_file(const char* path, bool for_create, DosHostFile* f) {
  std::vector<std::string> parts;
  std::string last;
  if (dos_split_path(path, &f->drive, &parts, &last) != 0) return -1;
  std::string upper = dos_upper(last);
  if (!dos_valid_name(upper)) return -1;
  if (dos_host_dir(f->drive, parts, &f->dir) != 0) return -1;
  std::string name;
  if (find_entry(f->dir, upper, &name) == 0) {
    f->entry = dos_host_join(f->dir, name);
    f->exists = true;
    return inside_real(f->drive, f->entry, &f->real);
  }
  if (!for_create) return -1;
  f->entry = dos_host_join(f->dir, upper);
  f->real.clear();
  f->exists = false;
  return 0;
}

int dos_resolve(const char* path, bool for_create, std::string* host) {
  int drive;
  std::vector<std::string> parts;
  std::string last;
  if (dos_split_path(path, &drive, &parts, &last) != 0) return -1;
  if (last.empty() || last == "." || last == "..") {  // a directory: "A:\", "A:", "..\.."
    if (!last.empty() && dos_push_component(&parts, last) != 0) return -1;
    return dos_host_dir(drive, parts, host);
  }
  DosHostFile f;
  if (dos_host_file(path, for_create, &f) != 0) return -1;
  *host = f.exists ? f.real : f.entry;
  return 0;
}
