// SPDX-License-Identifier: MIT
// Files of an image volume, read and written whole: a read takes the file's clusters at open;
// a write gathers the bytes and, at close, puts the file in place in one journalled change
// (its clusters, its directory entry and every copy of the FAT).
#include <cstring>
#include <ctime>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/img.h"
#include "platform/img_disk.h"

namespace {

enum { FILE_COUNT = 16, FIRST_FILE = 1 };

struct ImgFile {
  bool used = false;
  int volume = -1;
  bool writing = false;
  std::vector<uint8_t> data;
  size_t pos = 0;
  std::vector<std::string> dir;  // writing: where the file goes
  std::string upper;
};
ImgFile Files[FILE_COUNT];

ImgFile* file_of(int file) {
  int i = file - FIRST_FILE;
  return i >= 0 && i < FILE_COUNT && Files[i].used ? &Files[i] : nullptr;
}

int free_file() {
  for (int i = 0; i < FILE_COUNT; i++)
    if (!Files[i].used) return i;
  return -1;
}

ImgVolume* mounted(int volume) {
  if (volume < 0 || volume >= IMG_VOLUMES || !ImgVolumes[volume].used) return nullptr;
  return &ImgVolumes[volume];
}

// A directory's slots and the slot of a name in it (-1 when absent); false when dir is none.
struct Place {
  uint32_t first;
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> where;
  int slot;
};
bool find_place(const ImgVolume& v, const std::vector<std::string>& dir, const std::string& upper,
                Place* p) {
  if (img_find_dir(v, dir, &p->first) != 0 || img_dir_slots(v, p->first, &p->bytes, &p->where) != 0)
    return false;
  p->slot = img_find_slot(p->bytes, upper);
  return true;
}

// Frees a chain in fat (a damaged one only as far as it goes).
void free_chain(const ImgVolume& v, std::vector<uint8_t>* fat, uint32_t first) {
  uint32_t c = first;
  for (uint32_t steps = 0; c >= 2 && c < v.clusters + 2 && steps <= v.clusters; steps++) {
    uint32_t next = img_fat_get(v, *fat, c);
    img_fat_set(v, fat, c, 0);
    if (img_fat_end(v, next) || next == 0) break;
    c = next;
  }
}

// n free clusters of fat, lowest first, each marked used; false when the disk is too full.
bool allocate(const ImgVolume& v, std::vector<uint8_t>* fat, uint32_t n,
              std::vector<uint32_t>* out) {
  for (uint32_t c = 2; c < v.clusters + 2 && out->size() < n; c++)
    if (img_fat_get(v, *fat, c) == 0) out->push_back(c);
  if (out->size() < n) return false;
  uint32_t end = v.fat_bits == 12 ? 0xFFF : 0xFFFF;
  for (size_t i = 0; i < out->size(); i++)
    img_fat_set(v, fat, (*out)[i], i + 1 < out->size() ? (*out)[i + 1] : end);
  return true;
}

void put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// The time and date of now in DOS form (two-second steps, years from 1980).
void dos_now(uint8_t* time_field, uint8_t* date_field) {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  int year = t.tm_year + 1900 < 1980 ? 1980 : t.tm_year + 1900 > 2107 ? 2107 : t.tm_year + 1900;
  put16(time_field, uint32_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2));
  put16(date_field, uint32_t((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday));
}

// The changes that bring the FAT's copies from v.fat to fat, sector by sector.
void fat_changes(const ImgVolume& v, const std::vector<uint8_t>& fat,
                 std::vector<ImgChange>* changes) {
  for (uint32_t s = 0; s < v.fat_sectors; s++) {
    size_t at = size_t(s) * v.sector_bytes;
    if (std::memcmp(&fat[at], &v.fat[at], v.sector_bytes) == 0) continue;
    for (uint32_t k = 0; k < v.fats; k++)
      changes->push_back(
          {(uint64_t(v.reserved) + uint64_t(k) * v.fat_sectors + s) * v.sector_bytes,
           std::vector<uint8_t>(fat.begin() + long(at), fat.begin() + long(at + v.sector_bytes))});
  }
}

// Puts data in place as the file upper of dir, replacing the old one; 0 or -1 (the volume as
// it was: a full disk, a full root directory, an I/O error).
int save_file(ImgVolume* v, const std::vector<std::string>& dir, const std::string& upper,
              const std::vector<uint8_t>& data) {
  Place p;
  if (!find_place(*v, dir, upper, &p)) return -1;
  std::vector<uint8_t> fat = v->fat;
  std::vector<ImgChange> changes;
  uint8_t entry[32] = {};
  if (p.slot >= 0) {
    std::memcpy(entry, &p.bytes[32 * p.slot], 32);
    if (entry[11] & (DOS_ATTR_READONLY | DOS_ATTR_DIRECTORY | 0x08)) return -1;
    free_chain(*v, &fat, img_u16(entry + 26));
  } else {
    std::string fcb = dos_fcb_form(upper);
    std::memcpy(entry, fcb.data(), 11);
    if (entry[0] == 0xE5) entry[0] = 0x05;  // 0xE5 would mark the entry deleted
  }
  uint32_t n = uint32_t((data.size() + v->cluster_bytes - 1) / v->cluster_bytes);
  std::vector<uint32_t> clusters;
  if (!allocate(*v, &fat, n, &clusters)) return -1;
  for (uint32_t i = 0; i < n; i++) {
    size_t from = size_t(i) * v->cluster_bytes;
    size_t bytes = data.size() - from < v->cluster_bytes ? data.size() - from : v->cluster_bytes;
    std::vector<uint8_t> c(v->cluster_bytes, 0);
    std::memcpy(c.data(), data.data() + from, bytes);
    changes.push_back({img_cluster_offset(*v, clusters[i]), std::move(c)});
  }
  uint64_t where;
  if (p.slot >= 0) {
    where = p.where[p.slot];
  } else {
    int free_slot = -1;
    for (size_t i = 0; i < p.where.size() && free_slot < 0; i++)
      if (p.bytes[32 * i] == 0 || p.bytes[32 * i] == 0xE5) free_slot = int(i);
    if (free_slot >= 0) {
      where = p.where[free_slot];
      // The slot was the directory's end: the end moves to the next slot, so that whatever
      // lay beyond it stays unused.
      if (p.bytes[32 * free_slot] == 0 && size_t(free_slot) + 1 < p.where.size() &&
          p.bytes[32 * (free_slot + 1)] != 0)
        changes.push_back({p.where[free_slot + 1], std::vector<uint8_t>(32, 0)});
    } else {
      // The directory grows by a cluster of empty slots; the root cannot.
      std::vector<uint32_t> more;
      if (p.first == 0 || !allocate(*v, &fat, 1, &more)) return -1;
      uint32_t last = p.first;
      for (uint32_t steps = 0; steps <= v->clusters; steps++) {
        uint32_t next = img_fat_get(*v, fat, last);
        if (img_fat_end(*v, next)) break;
        last = next;
      }
      img_fat_set(*v, &fat, last, more[0]);
      where = img_cluster_offset(*v, more[0]);
      changes.push_back({where, std::vector<uint8_t>(v->cluster_bytes, 0)});
    }
  }
  entry[11] = uint8_t(entry[11] | DOS_ATTR_ARCHIVE);
  dos_now(entry + 22, entry + 24);
  put16(entry + 26, n ? clusters[0] : 0);
  uint32_t size = uint32_t(data.size());
  put16(entry + 28, size & 0xFFFF);
  put16(entry + 30, size >> 16);
  changes.push_back({where, std::vector<uint8_t>(entry, entry + 32)});
  fat_changes(*v, fat, &changes);
  if (img_journal_commit(v, changes) != 0) return -1;
  v->fat = fat;
  return 0;
}

}  // namespace

int img_open(int volume, const std::vector<std::string>& dir, const std::string& upper) {
  ImgVolume* v = mounted(volume);
  Place p;
  int slot = free_file();
  if (!v || slot < 0 || !find_place(*v, dir, upper, &p) || p.slot < 0) return -1;
  const uint8_t* e = &p.bytes[32 * p.slot];
  if (e[11] & DOS_ATTR_DIRECTORY) return -1;
  uint32_t size = img_u32(e + 28);
  ImgFile& f = Files[slot];
  f = ImgFile{};
  f.data.resize(size);
  uint32_t c = img_u16(e + 26);
  for (size_t done = 0; done < size;) {
    // The mount checked every chain, so this one ends where the size says.
    if (c < 2 || c >= v->clusters + 2) return -1;
    size_t n = size - done < v->cluster_bytes ? size - done : v->cluster_bytes;
    if (img_volume_read(*v, img_cluster_offset(*v, c), f.data.data() + done, n) != 0) return -1;
    done += n;
    c = img_fat_get(*v, v->fat, c);
  }
  f.used = true;
  f.volume = volume;
  return FIRST_FILE + slot;
}

int img_create(int volume, const std::vector<std::string>& dir, const std::string& upper) {
  ImgVolume* v = mounted(volume);
  Place p;
  int slot = free_file();
  if (!v || slot < 0 || !img_writable(volume) || !find_place(*v, dir, upper, &p)) return -1;
  if (p.slot >= 0 && (p.bytes[32 * p.slot + 11] & (DOS_ATTR_READONLY | DOS_ATTR_DIRECTORY | 0x08)))
    return -1;
  ImgFile& f = Files[slot];
  f = ImgFile{};
  f.used = true;
  f.volume = volume;
  f.writing = true;
  f.dir = dir;
  f.upper = upper;
  return FIRST_FILE + slot;
}

int img_read(int file, void* buffer, int bytes) {
  ImgFile* f = file_of(file);
  if (!f || f->writing || bytes < 0) return -1;
  size_t n = f->data.size() - f->pos < size_t(bytes) ? f->data.size() - f->pos : size_t(bytes);
  if (n) std::memcpy(buffer, f->data.data() + f->pos, n);
  f->pos += n;
  return int(n);
}

int img_write(int file, const void* buffer, int bytes) {
  ImgFile* f = file_of(file);
  if (!f || !f->writing || bytes < 0) return -1;
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  if (f->data.size() + size_t(bytes) > 0xFFFFFFFFu) return -1;  // past what FAT can hold
  f->data.insert(f->data.end(), p, p + bytes);
  return bytes;
}

int img_close(int file) {
  ImgFile* f = file_of(file);
  if (!f) return -1;
  int r = 0;
  if (f->writing) {
    ImgVolume* v = mounted(f->volume);
    r = v ? save_file(v, f->dir, f->upper, f->data) : -1;
  }
  *f = ImgFile{};
  return r;
}

int img_delete(int volume, const std::vector<std::string>& dir, const std::string& upper) {
  ImgVolume* v = mounted(volume);
  Place p;
  if (!v || !img_writable(volume) || !find_place(*v, dir, upper, &p) || p.slot < 0) return -1;
  uint8_t entry[32];
  std::memcpy(entry, &p.bytes[32 * p.slot], 32);
  if (entry[11] & (DOS_ATTR_READONLY | DOS_ATTR_DIRECTORY | 0x08)) return -1;
  std::vector<uint8_t> fat = v->fat;
  free_chain(*v, &fat, img_u16(entry + 26));
  entry[0] = 0xE5;
  std::vector<ImgChange> changes{{p.where[p.slot], std::vector<uint8_t>(entry, entry + 32)}};
  fat_changes(*v, fat, &changes);
  if (img_journal_commit(v, changes) != 0) return -1;
  v->fat = fat;
  return 0;
}
