// SPDX-License-Identifier: MIT
// The mounted image volumes: the mount of an image file (its container, its partition, the
// journal of a save cut short, the check of the volume), and what the drive layer asks of a
// directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/dos_host.h"
#include "platform/img.h"
#include "platform/img_disk.h"

// img_mount claims a free slot in the shared table ImgVolumes, and the slot's index is the volume
// number that the other calls take. mount_into fills the slot in a fixed order: host file,
// journal, container, then the file system at the disk's start or in a partition. The directory
// calls go from number to slot through volume_of and read the directory afresh each time.
// img_split_path touches no volume; it turns a DOS path into the component list that those calls
// take.
ImgVolume ImgVolumes[IMG_VOLUMES];
enum { VOLUME_COUNT = IMG_VOLUMES };

// A slot still being mounted has used false, so it is as invisible here as a free one or a number
// out of range.
static ImgVolume* volume_of(int volume) {
  if (volume < 0 || volume >= VOLUME_COUNT || !ImgVolumes[volume].used) return nullptr;
  return &ImgVolumes[volume];
}

// "IMAGE@N": the path and the partition number, when the whole of it names no file itself.
static void split_partition(const std::string& named, std::string* path, int* partition) {
  *path = named;
  *partition = 0;
  // The length counts the '@', so at most three digits may follow: "disk.hdi@2" gives "disk.hdi"
  // and 2, while "disk.hdi@1000" stays whole.
  size_t at = named.rfind('@');
  struct stat st;
  if (at == std::string::npos || at + 1 >= named.size() || named.size() - at > 4 ||
      stat(named.c_str(), &st) == 0)
    return;
  int n = 0;
  for (size_t i = at + 1; i < named.size(); i++) {
    if (named[i] < '0' || named[i] > '9') return;
    n = n * 10 + (named[i] - '0');
  }
  *path = named.substr(0, at);
  *partition = n;
}

static int mount_into(ImgVolume* v, const std::string& named, std::string* err, std::string* note) {
  std::string path;
  int partition;
  split_partition(named, &path, &partition);
  char real[PATH_MAX];
  struct stat st;
  if (!realpath(path.c_str(), real) || stat(real, &st) != 0) {
    *err = "no such file";
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *err = "not a directory, and not a disk image";
    return -1;
  }
  // The permission bits, as for a file of a drive: a read-only image is never written.
  v->host_read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  // A file whose mode allows writing may still refuse it to this process; the read-only open below
  // then serves, and img_writable reports false.
  int fd = v->host_read_only ? -1 : open(real, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    v->host_read_only = true;
    fd = open(real, O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    *err = "cannot open the image";
    return -1;
  }
  // From here the volume holds the descriptor, and img_mount closes it if a later step fails.
  v->disk.fd = fd;
  v->disk.path = real;
  v->disk.file_size = uint64_t(st.st_size);  // what the journal must match
  v->journal = std::string(real) + ".mikeron-journal";
  // Recovery comes before anything is parsed, so that the container and file system are read from
  // the image as recovery leaves it.
  if (img_journal_recover(v, err) != 0) return -1;
  if (img_read_container(fd, uint64_t(st.st_size), &v->disk, err) != 0) return -1;
  v->disk.path = real;
  std::string said = v->disk.note;
  // Without a number, a file system at offset 0 wins and the partition table is never consulted; a
  // nonzero number always goes to the table.
  if (partition == 0 && img_volume_at(v->disk, 0)) {
    if (img_read_volume(v, 0, err) != 0) return -1;
  } else {
    std::vector<ImgPartition> parts;
    if (img_partitions(&v->disk, &parts) != 0) {
      *err = partition ? "not a hard disk with a PC-98 partition table"
                       : "no FAT file system on the disk, and no PC-98 partition table";
      return -1;
    }
    // Numbers start at 1 and count the listed FAT partitions, not the table's entries: if only
    // entries 1 and 3 are FAT, @2 means entry 3. The list is never empty here, so the default of 1
    // always exists.
    int n = partition ? partition : 1;
    if (n > int(parts.size())) {
      *err = "the disk has " + std::to_string(parts.size()) + " FAT partition" +
             (parts.size() == 1 ? "" : "s") + ", no partition " + std::to_string(n);
      return -1;
    }
    if (img_read_volume(v, parts[n - 1].start, err) != 0) return -1;
    if (partition == 0 && parts.size() > 1) {
      std::string list;
      for (size_t i = 0; i < parts.size(); i++)
        list += (i ? ", " : "") + std::to_string(i + 1) + " \"" + parts[i].name + "\"";
      said += std::string(said.empty() ? "" : "; ") + "the disk has " +
              std::to_string(parts.size()) + " FAT partitions (" + list +
              "); the drive is the first (IMAGE@N names another)";
    }
  }
  if (note) *note = said;
  return 0;
}

int img_mount(const std::string& named, std::string* err, std::string* note) {
  int slot = -1;
  for (int i = 0; i < VOLUME_COUNT && slot < 0; i++)
    if (!ImgVolumes[i].used) slot = i;
  if (slot < 0) {
    *err = "too many images";
    return -1;
  }
  ImgVolume& v = ImgVolumes[slot];
  v = ImgVolume{};
  if (note) note->clear();
  if (mount_into(&v, named, err, note) != 0) {
    // The close must precede the reset, which forgets the descriptor.
    if (v.disk.fd >= 0) close(v.disk.fd);
    v = ImgVolume{};
    return -1;
  }
  v.used = true;
  return slot;
}

void img_unmount(int volume) {
  if (ImgVolume* v = volume_of(volume)) {
    close(v->disk.fd);
    *v = ImgVolume{};
  }
}

void img_unmount_all() {
  for (int i = 0; i < VOLUME_COUNT; i++) img_unmount(i);
}

bool img_writable(int volume) {
  ImgVolume* v = volume_of(volume);
  return v && !v->host_read_only && !v->disk.protect && !v->stuck;
}

const std::string& img_host_path(int volume) {
  // The function returns a reference, so an unmounted volume needs an empty string that outlives
  // the call.
  static const std::string none;
  ImgVolume* v = volume_of(volume);
  return v ? v->disk.path : none;
}

int img_dir_exists(int volume, const std::vector<std::string>& dir) {
  ImgVolume* v = volume_of(volume);
  uint32_t first;
  return v && img_find_dir(*v, dir, &first) == 0 ? 0 : -1;
}

static ImgEntry entry_of(const uint8_t* e) {
  // In a FAT directory entry, byte 11 holds the attributes and bytes 28 to 31 the file size.
  return ImgEntry{img_entry_name(e), e[11], img_u32(e + 28)};
}

// The 32-byte slots of a directory of a mounted volume; -1 when there is no such directory.
static int dir_slots(int volume, const std::vector<std::string>& dir, std::vector<uint8_t>* bytes) {
  ImgVolume* v = volume_of(volume);
  uint32_t first;
  std::vector<uint64_t> where;
  if (!v || img_find_dir(*v, dir, &first) != 0 || img_dir_slots(*v, first, bytes, &where) != 0)
    return -1;
  return 0;
}

int img_list(int volume, const std::vector<std::string>& dir, std::vector<ImgEntry>* out) {
  std::vector<uint8_t> bytes;
  if (dir_slots(volume, dir, &bytes) != 0) return -1;
  out->clear();
  // A zero first byte marks the end of a FAT directory, so the slots after it are not looked at.
  for (size_t i = 0; 32 * i < bytes.size() && bytes[32 * i] != 0; i++) {
    ImgEntry e = entry_of(&bytes[32 * i]);
    // A name DOS could not type (lower case from some tool) is left out, as on a host drive;
    // a name held twice is the first entry's, the one every lookup finds.
    if (e.name.empty() || !dos_valid_name(e.name)) continue;
    bool again = false;
    for (const ImgEntry& seen : *out) again = again || seen.name == e.name;
    if (!again) out->push_back(e);
  }
  return 0;
}

int img_stat(int volume, const std::vector<std::string>& dir, const std::string& upper,
             ImgEntry* out) {
  std::vector<uint8_t> bytes;
  if (dir_slots(volume, dir, &bytes) != 0) return -1;
  // The name filter of img_list is not applied here: the lookup depends on img_find_slot alone.
  int slot = img_find_slot(bytes, upper);
  if (slot < 0) return -1;
  *out = entry_of(&bytes[32 * slot]);
  return 0;
}

// "\FONTS\A.FNT" gives dir {"FONTS"} and last "A.FNT". Success with last empty means that the path
// names a directory; after -1 the outputs may be partly filled.
int img_split_path(const std::string& path, std::vector<std::string>* dir, std::string* last) {
  dir->clear();
  last->clear();
  std::vector<std::string> comps(1);
  for (size_t i = 0; i < path.size(); i++) {
    uint8_t c = uint8_t(path[i]);
    // The second byte of a Shift-JIS character can be 0x5C, the code of the backslash, so the pair
    // is copied whole before separators are tested.
    if (i + 1 < path.size() && dos_lead_byte(c) && dos_trail_byte(uint8_t(path[i + 1]))) {
      comps.back().append(path, i, 2);
      i++;
    } else if (c == '\\' || c == '/') {
      comps.emplace_back();
    } else {
      comps.back() += char(c);
    }
  }
  // The size checks keep one component: "\" splits into two empty ones, loses the first, and ends
  // as the root with dir empty. An empty component left in the middle, as in "A\\B", fails below.
  if (comps.size() > 1 && comps.front().empty()) comps.erase(comps.begin());  // "\FONTS"
  if (comps.size() > 1 && comps.back().empty()) comps.pop_back();             // "FONTS\"
  for (size_t k = 0; k + 1 < comps.size(); k++)
    if (comps[k].empty() || dos_push_component(dir, comps[k]) != 0) return -1;
  std::string tail = comps.back();
  if (tail.empty()) return 0;
  if (tail == "." || tail == "..") return dos_push_component(dir, tail);
  *last = dos_upper(tail);
  return dos_valid_name(*last) ? 0 : -1;
}
