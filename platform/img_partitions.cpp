// SPDX-License-Identifier: MIT
// The PC-98 partition table of a hard disk: sixteen 32-byte entries in the disk's sector 1,
// each giving its start as cylinder, head and sector (numbered from 0); the FAT ones listed.
#include <cstring>

#include "platform/img_disk.h"

namespace {

enum { ENTRIES = 16, ENTRY_BYTES = 32 };

struct Entry {
  uint32_t sector, head, cylinder;
  std::string name;
};

int read_entries(const ImgDisk& disk, uint32_t sector_bytes, std::vector<Entry>* out) {
  uint8_t table[ENTRIES * ENTRY_BYTES];
  if (uint64_t(sector_bytes) + sizeof table > disk.file_size - disk.data) return -1;
  if (!img_pread(disk.fd, table, sizeof table, disk.data + sector_bytes)) return -1;
  out->clear();
  for (int i = 0; i < ENTRIES; i++) {
    const uint8_t* e = table + i * ENTRY_BYTES;
    if (e[0] == 0 && e[1] == 0) continue;  // unused
    std::string name(reinterpret_cast<const char*>(e + 16), 16);
    while (!name.empty() && (name.back() == ' ' || name.back() == 0)) name.pop_back();
    out->push_back({e[8], e[9], img_u16(e + 10), name});
  }
  return out->empty() ? -1 : 0;
}

uint64_t start_of(const Entry& e, uint32_t heads, uint32_t track_sectors, uint32_t sector_bytes) {
  return ((uint64_t(e.cylinder) * heads + e.head) * track_sectors + e.sector) * sector_bytes;
}

// A raw disk names no geometry: the one under which the first partition's start holds a boot
// sector whose own geometry fields agree.
bool guess_geometry(ImgDisk* disk, const std::vector<Entry>& entries, uint32_t sector_bytes) {
  ImgDisk probe = *disk;
  probe.sector_bytes = sector_bytes;
  probe.sectors = (disk->file_size - disk->data) / sector_bytes;
  for (const Entry& e : entries)
    for (uint32_t heads = 1; heads <= 16; heads++)
      for (uint32_t track_sectors = 1; track_sectors <= 63; track_sectors++) {
        uint64_t start = start_of(e, heads, track_sectors, sector_bytes);
        if (start == 0 || start >= probe.sectors * sector_bytes || !img_volume_at(probe, start))
          continue;
        uint8_t boot[32];
        if (img_disk_read(probe, start, boot, sizeof boot) != 0) continue;
        uint32_t s = img_u16(boot + 0x18), h = img_u16(boot + 0x1A);
        if ((s != 0 && s != track_sectors) || (h != 0 && h != heads)) continue;
        *disk = probe;
        disk->heads = heads;
        disk->track_sectors = track_sectors;
        return true;
      }
  return false;
}

}  // namespace

int img_partitions(ImgDisk* disk, std::vector<ImgPartition>* out) {
  out->clear();
  std::vector<Entry> entries;
  if (disk->known_geometry) {
    if (read_entries(*disk, disk->sector_bytes, &entries) != 0) return -1;
  } else {
    bool found = false;
    for (uint32_t sector_bytes : {512u, 256u}) {
      if (read_entries(*disk, sector_bytes, &entries) == 0 &&
          guess_geometry(disk, entries, sector_bytes)) {
        found = true;
        break;
      }
    }
    if (!found) return -1;
  }
  for (const Entry& e : entries) {
    uint64_t start = start_of(e, disk->heads, disk->track_sectors, disk->sector_bytes);
    if (start > 0 && start < disk->sectors * disk->sector_bytes && img_volume_at(*disk, start))
      out->push_back({start, e.name});
  }
  return out->empty() ? -1 : 0;
}
