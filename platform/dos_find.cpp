// SPDX-License-Identifier: MIT
// The directory search: find first and find next over a small table of searches.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_host.h"

enum { SEARCH_COUNT = 8 };

struct DosFound {
  std::string name;  // upper-case 8.3 name
  uint8_t attr;
};

// A search in progress holds the entries that are still to come. A DosFind names its search
// by slot and serial, so a slot taken over by a newer search is not continued by an old one.
struct DosSearch {
  bool used;
  unsigned serial;
  std::vector<DosFound> found;
  size_t next;
};
static DosSearch Searches[SEARCH_COUNT];
static unsigned SearchSerial;

void dos_find_power_on() {
  for (DosSearch& s : Searches) s = DosSearch{};
  SearchSerial = 0;
}

static uint8_t host_attr(const struct stat& st) {
  uint8_t a = S_ISDIR(st.st_mode) ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
  // The permission bits, not access(): the machine's read-only flag belongs to the file.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) a |= DOS_ATTR_READONLY;
  return a;
}

// The entries of a host directory that DOS can name: valid 8.3 names, upper case, one per
// name (the first in host byte order when names differ only in case), in name order.
static void list_host_dir(const DosHostDir& dir, std::vector<DosFound>* out) {
  int fd = openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) close(fd);
    return;
  }
  std::vector<std::pair<std::string, std::string>> names;  // upper, host
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string u = dos_upper(n);
    // No valid name starts with ".", so the hidden files of the host never show.
    if (dos_valid_name(u)) names.emplace_back(u, n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); i++) {
    if (i > 0 && names[i].first == names[i - 1].first) continue;
    struct stat st;
    if (fstatat(dir.fd, names[i].second.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) {  // shown as what it leads to, when that is inside the drive
      int target = dos_open_beneath(dir, names[i].second, O_PATH);
      if (target < 0) continue;
      bool seen = fstat(target, &st) == 0;
      close(target);
      if (!seen) continue;
    }
    // Pipes, sockets and devices are nothing DOS could hold on a disk.
    if (!(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) continue;
    out->push_back(DosFound{names[i].first, host_attr(st)});
  }
}

static void fill(DosFind* find, const DosFound& f) {
  std::memset(find->name, 0, sizeof find->name);
  std::memcpy(find->name, f.name.data(), std::min(f.name.size(), sizeof find->name - 1));
  find->attr = f.attr;
}

int dos_find_first(const char* pattern, int attr, DosFind* find) {
  if (!find) return -1;
  find->search = -1;
  int drive;
  std::vector<std::string> parts;
  std::string last, form;
  if (dos_split_path(pattern, &drive, &parts, &last) != 0) return -1;
  if (dos_pattern_form(last, &form) != 0) return -1;

  std::vector<DosFound> all;
  if (!parts.empty()) {  // DOS gives "." and ".." below a root only
    all.push_back(DosFound{".", DOS_ATTR_DIRECTORY});
    all.push_back(DosFound{"..", DOS_ATTR_DIRECTORY});
  }
  if (DosDrives[drive].image >= 0) {  // in the order of the image's directory, as DOS lists it
    std::vector<std::pair<std::string, uint8_t>> entries;
    if (dos_image_list(drive, parts, &entries) != 0) return -1;
    for (auto& [name, attr] : entries) all.push_back(DosFound{name, attr});
  } else {
    DosHostDir dir;
    if (dos_host_dir(drive, parts, &dir) != 0) return -1;
    list_host_dir(dir, &all);
  }

  // Ordinary files always match; hidden, system and directory entries only when asked for.
  const int special = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
  std::vector<DosFound> found;
  for (const DosFound& f : all)
    if ((f.attr & special & ~attr) == 0 && dos_pattern_match(form, dos_fcb_form(f.name)))
      found.push_back(f);
  if (found.empty()) return -1;
  fill(find, found[0]);
  if (found.size() == 1) return 0;

  // A free slot, or else the oldest search, which its caller has evidently left.
  int slot = 0;
  for (int i = 0; i < SEARCH_COUNT; i++) {
    if (!Searches[i].used) {
      slot = i;
      break;
    }
    if (Searches[i].serial < Searches[slot].serial) slot = i;
  }
  DosSearch& s = Searches[slot];
  s = DosSearch{true, ++SearchSerial, std::move(found), 1};
  find->search = int((s.serial % (INT_MAX / SEARCH_COUNT)) * SEARCH_COUNT + unsigned(slot));
  return 0;
}

int dos_find_next(DosFind* find) {
  if (!find || find->search < 0) return -1;
  int slot = find->search % SEARCH_COUNT;
  unsigned serial = unsigned(find->search / SEARCH_COUNT);
  DosSearch& s = Searches[slot];
  if (!s.used || s.serial % (INT_MAX / SEARCH_COUNT) != serial) {
    find->search = -1;
    return -1;
  }
  fill(find, s.found[s.next++]);
  if (s.next == s.found.size()) {  // exhausted: the slot is free again
    s = DosSearch{};
    find->search = -1;
  }
  return 0;
}
