// SPDX-License-Identifier: MIT
// The containers that give each sector a place of its own: D88/D98 (a track table, a header
// before each sector) and NFD r0 (a fixed table of sector IDs, then the sectors in its order).
#include <algorithm>
#include <cstring>

#include "platform/img_disk.h"

namespace {

struct Sector {
  uint32_t r;       // the sector number within its track
  uint64_t offset;  // its data in the image file
  uint32_t bytes;
};

// The sectors of the tracks in DOS order. Every sector must have one size, every track the
// same sectors numbered without gaps, and no two sectors may share a byte of the file (or a
// write to one would change the other). Unformatted tracks may follow the last one only.
int sectors_in_order(std::vector<std::vector<Sector>>& tracks, uint32_t heads, ImgDisk* disk,
                     const char* kind, std::string* err) {
  while (!tracks.empty() && tracks.back().empty()) tracks.pop_back();
  if (tracks.empty()) {
    *err = std::string("the ") + kind + " image holds no formatted track";
    return -1;
  }
  uint32_t bytes = tracks[0][0].bytes, count = uint32_t(tracks[0].size());
  std::vector<std::pair<uint64_t, uint32_t>> ranges;
  disk->offsets.clear();
  for (size_t t = 0; t < tracks.size(); t++) {
    std::vector<Sector>& track = tracks[t];
    if (track.size() != count) {
      *err = std::string("the ") + kind + " image's track " + std::to_string(t) +
             " has another number of sectors than track 0";
      return -1;
    }
    std::sort(track.begin(), track.end(),
              [](const Sector& a, const Sector& b) { return a.r < b.r; });
    for (size_t k = 0; k < track.size(); k++) {
      if (track[k].bytes != bytes) {
        *err = std::string("the ") + kind + " image mixes sectors of different sizes";
        return -1;
      }
      if (track[k].r != track[0].r + k) {
        *err = std::string("the ") + kind + " image's track " + std::to_string(t) +
               " has missing or repeated sector numbers";
        return -1;
      }
      disk->offsets.push_back(track[k].offset);
      ranges.emplace_back(track[k].offset, track[k].bytes);
    }
  }
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); i++)
    if (ranges[i - 1].first + ranges[i - 1].second > ranges[i].first) {
      *err = std::string("the ") + kind + " image has sectors that overlap in the file";
      return -1;
    }
  disk->sector_bytes = bytes;
  disk->sectors = disk->offsets.size();
  disk->heads = heads;
  disk->track_sectors = count;
  disk->known_geometry = true;
  return 0;
}

bool sector_size(uint32_t n, uint32_t* bytes) {
  if (n > 5) return false;  // 4096 bytes at most
  *bytes = 128u << n;
  return true;
}

enum { D88_TRACKS = 164, D88_MAX_SECTORS = 64, NFD_TRACKS = 163, NFD_SECTORS = 26 };

}  // namespace

// Returns -1 with err empty when the file is no D88 at all (another format may take it).
int img_read_d88(const uint8_t* head, size_t head_size, int fd, uint64_t size, ImgDisk* disk,
                 std::string* err) {
  err->clear();
  if (head_size < 0x2A0) return -1;
  uint32_t table_end = 0;
  for (int t = 0; t < D88_TRACKS && 0x20 + 4 * t + 4 <= int(head_size); t++)
    if (uint32_t off = img_u32(head + 0x20 + 4 * t); off != 0) {
      table_end = off;
      break;
    }
  uint8_t media = head[0x1B];
  uint32_t disk_size = img_u32(head + 0x1C);
  if ((table_end != 0x2A0 && table_end != 0x2B0) || (media & 0x0F) != 0 || media > 0x40 ||
      disk_size < table_end)
    return -1;
  if (disk_size > size) {
    *err = "the D88 image is cut short: its header promises " + std::to_string(disk_size) +
           " bytes, the file has " + std::to_string(size);
    return -1;
  }
  if (disk_size > (64u << 20)) {
    *err = "the D88 image claims a disk of " + std::to_string(disk_size) + " bytes";
    return -1;
  }
  std::vector<uint8_t> all(disk_size);
  if (!img_pread(fd, all.data(), all.size(), 0)) {
    *err = "cannot read the image";
    return -1;
  }
  int entries = int(table_end - 0x20) / 4;
  std::vector<std::vector<Sector>> tracks(entries);
  for (int t = 0; t < entries; t++) {
    uint64_t pos = img_u32(&all[0x20 + 4 * t]);
    if (pos == 0 || pos == disk_size) continue;  // unformatted (some tools point at the end)
    if (pos < table_end || pos + 16 > disk_size) {
      *err = "the D88 image's track " + std::to_string(t) + " points outside the disk";
      return -1;
    }
    uint32_t count = img_u16(&all[pos + 4]);
    if (count == 0 || count > D88_MAX_SECTORS) {
      *err = "the D88 image's track " + std::to_string(t) + " claims " + std::to_string(count) +
             " sectors";
      return -1;
    }
    for (uint32_t k = 0; k < count; k++) {
      if (pos + 16 > disk_size) {
        *err = "the D88 image's track " + std::to_string(t) + " runs past the disk's end";
        return -1;
      }
      const uint8_t* h = &all[pos];
      uint32_t data = img_u16(h + 14), bytes;
      if (!sector_size(h[3], &bytes) || data != bytes || pos + 16 + data > disk_size) {
        *err = "the D88 image's track " + std::to_string(t) + " has a damaged sector header";
        return -1;
      }
      tracks[t].push_back({h[2], pos + 16, bytes});
      pos += 16 + data;
    }
  }
  if (sectors_in_order(tracks, 2, disk, "D88", err) != 0) return -1;
  disk->protect = all[0x1A] != 0;
  if (disk_size < size) {
    // Further disks follow, each with its own size; they are counted, never touched.
    int disks = 1;
    uint64_t at = disk_size;
    while (disks < 1000 && at + 0x2A0 <= size) {
      uint8_t s[4];
      if (!img_pread(fd, s, 4, at + 0x1C)) break;
      uint32_t next = img_u32(s);
      if (next < 0x2A0 || next > size - at) break;
      at += next;
      disks++;
    }
    disk->note = disks > 1
                     ? "the image holds " + std::to_string(disks) + " disks; the drive is the first"
                     : "the image holds more after its first disk; the drive is the first";
  }
  return 0;
}

int img_read_nfd(const uint8_t* head, size_t head_size, int fd, uint64_t size, ImgDisk* disk,
                 std::string* err) {
  const uint32_t table = 0x120, table_bytes = NFD_TRACKS * NFD_SECTORS * 16;
  uint32_t header = img_u32(head + 0x110);
  if (header < table + table_bytes || header > size) {
    *err = "the NFD image's header size is wrong or the image is cut short";
    return -1;
  }
  std::vector<uint8_t> ids(table_bytes);
  if (!img_pread(fd, ids.data(), ids.size(), table)) {
    *err = "cannot read the image";
    return -1;
  }
  std::vector<std::vector<Sector>> tracks(NFD_TRACKS);
  uint64_t pos = header;
  for (int t = 0; t < NFD_TRACKS; t++)
    for (int s = 0; s < NFD_SECTORS; s++) {
      const uint8_t* id = &ids[(t * NFD_SECTORS + s) * 16];
      if (id[0] == 0xFF) continue;  // no sector here
      uint32_t bytes;
      if (!sector_size(id[3], &bytes)) {
        *err = "the NFD image's track " + std::to_string(t) + " has a damaged sector ID";
        return -1;
      }
      if (pos + bytes > size) {
        *err = "the NFD image is cut short";
        return -1;
      }
      tracks[t].push_back({id[2], pos, bytes});
      pos += bytes;
    }
  if (sectors_in_order(tracks, head[0x115] == 1 ? 1 : 2, disk, "NFD", err) != 0) return -1;
  disk->protect = head[0x114] != 0;
  return 0;
}
