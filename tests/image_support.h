// SPDX-License-Identifier: MIT
// Disk images for the tests: FAT volumes made by mkfs.fat and filled by mtools, wrapped in the
// emulators' containers by small writers of our own, and read back the same way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/headless.h"

// A shell command run in dir with mtools' geometry check off; its output in out.
inline int sh(const std::string& cmd, const std::string& dir, std::string* out = nullptr) {
  HeadlessRun r = run_program("/bin/sh", {"-c", cmd}, dir, {"MTOOLS_SKIP_CHECK=1"});
  if (out) *out = r.out + r.err;
  return r.status;
}

inline bool have_image_tools() {
  std::string dir = make_temp_dir();
  return sh("command -v mkfs.fat && command -v fsck.fat && command -v mcopy", dir) == 0 ||
         sh("test -x /usr/sbin/mkfs.fat && command -v mcopy", dir) == 0;
}

inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The floppy formats, each with its size and how mkfs.fat is told to make it.
struct FloppyKind {
  const char* name;
  uint64_t size;
  uint32_t sector_bytes, track_sectors;
  const char* mkfs;
};
inline const std::vector<FloppyKind>& floppy_kinds() {
  static const std::vector<FloppyKind> kinds = {
      {"2HD", 1261568, 1024, 8, "-S 1024 -s 1 -F 12 -r 192 -M 0xFE -g 2/8 -f 2"},
      {"1.44MB", 1474560, 512, 18, "-S 512 -s 1 -F 12 -r 224 -M 0xF0 -g 2/18 -f 2"},
      {"1.2MB", 1228800, 512, 15, "-S 512 -s 1 -F 12 -r 224 -M 0xF9 -g 2/15 -f 2"},
      {"2DD 720KB", 737280, 512, 9, "-S 512 -s 2 -F 12 -r 112 -M 0xF9 -g 2/9 -f 2"},
      {"2DD 640KB", 655360, 512, 8, "-S 512 -s 2 -F 12 -r 112 -M 0xFB -g 2/8 -f 2"},
  };
  return kinds;
}

inline const FloppyKind& kind_2hd() {
  return floppy_kinds()[0];
}

// A freshly formatted raw floppy of a kind at path.
inline int make_floppy(const std::string& path, const FloppyKind& k) {
  return sh("truncate -s " + std::to_string(k.size) + " " + quoted(path) +
                " && /usr/sbin/mkfs.fat " + k.mkfs + " " + quoted(path) + " >/dev/null",
            make_temp_dir());
}

// A FAT volume (a hard disk's partition) of bytes at path, sector_bytes a sector.
inline int make_volume(const std::string& path, uint64_t bytes, uint32_t sector_bytes,
                       const std::string& more = "-F 12", const std::string& geometry = "8/17") {
  return sh("truncate -s " + std::to_string(bytes) + " " + quoted(path) +
                " && /usr/sbin/mkfs.fat -S " + std::to_string(sector_bytes) + " " + more + " -g " +
                geometry + " " + quoted(path) + " >/dev/null",
            make_temp_dir());
}

// mtools on an image (a raw volume; offset for one inside a bigger file).
inline int mmd(const std::string& img, const std::string& dir) {
  return sh("mmd -i " + quoted(img) + " " + quoted("::" + dir), make_temp_dir());
}
inline int mput(const std::string& img, const std::string& dos_path, const std::string& bytes) {
  std::string dir = make_temp_dir();
  write_file(dir + "/f", bytes);
  return sh("mcopy -o -i " + quoted(img) + " f " + quoted("::" + dos_path), dir);
}
// The bytes of a file of the image as mtools reads them; "<missing>" when it cannot.
inline std::string mtype(const std::string& img, const std::string& dos_path) {
  std::string dir = make_temp_dir();
  if (sh("mcopy -n -i " + quoted(img) + " " + quoted("::" + dos_path) + " out", dir) != 0)
    return "<missing>";
  return read_file(dir + "/out");
}
// The names mdir lists in a directory of the image, as "NAME.EXT" lines (short form).
inline std::string mdir_names(const std::string& img, const std::string& dir_path) {
  std::string out;
  sh("mdir -b -i " + quoted(img) + " " + quoted("::" + dir_path), make_temp_dir(), &out);
  return out;
}
// fsck.fat -n on a volume: 0 when it finds nothing to mend; its report in out.
inline int fsck_volume(const std::string& img, std::string* out) {
  return sh("/usr/sbin/fsck.fat -n " + quoted(img), make_temp_dir(), out);
}

inline void put_le(std::string* s, size_t at, uint64_t v, int bytes) {
  if (s->size() < at + bytes) s->resize(at + bytes, '\0');
  for (int i = 0; i < bytes; i++) (*s)[at + i] = char(v >> (8 * i));
}
inline uint64_t get_le(const std::string& s, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | uint8_t(at + i < s.size() ? s[at + i] : 0);
  return v;
}

// The containers, around the raw sectors of a disk of heads x track_sectors sectors a cylinder.
// FDI and HDI: the Anex86 header of 4096 bytes.
inline std::string to_anex86(const std::string& raw, uint32_t sector_bytes, uint32_t track_sectors,
                             uint32_t heads, uint32_t type = 0x90) {
  std::string h(4096, '\0');
  put_le(&h, 4, type, 4);
  put_le(&h, 8, 4096, 4);
  put_le(&h, 12, raw.size(), 4);
  put_le(&h, 16, sector_bytes, 4);
  put_le(&h, 20, track_sectors, 4);
  put_le(&h, 24, heads, 4);
  put_le(&h, 28, raw.size() / (uint64_t(sector_bytes) * track_sectors * heads), 4);
  return h + raw;
}
// NHD: "T98HDDIMAGE.R0", a 512-byte header.
inline std::string to_nhd(const std::string& raw, uint32_t sector_bytes, uint32_t track_sectors,
                          uint32_t heads) {
  std::string h(512, '\0');
  h.replace(0, 14, "T98HDDIMAGE.R0");
  put_le(&h, 0x110, 512, 4);
  put_le(&h, 0x114, raw.size() / (uint64_t(sector_bytes) * track_sectors * heads), 4);
  put_le(&h, 0x118, heads, 2);
  put_le(&h, 0x11A, track_sectors, 2);
  put_le(&h, 0x11C, sector_bytes, 2);
  return h + raw;
}
// D88: a 0x2B0-byte header with the track table, each sector with its 16-byte header. Sectors
// of a track are written in the order given by order (a permutation of 1..track_sectors), so
// that a reader must sort them.
inline std::string to_d88(const std::string& raw, uint32_t sector_bytes, uint32_t track_sectors,
                          bool protect = false, const std::vector<uint32_t>& order = {}) {
  std::string d(0x2B0, '\0');
  d[0x1A] = protect ? char(0x10) : 0;
  d[0x1B] = 0x20;
  int n = 0;
  while ((128u << n) < sector_bytes) n++;
  size_t tracks = raw.size() / (sector_bytes * track_sectors);
  for (size_t t = 0; t < tracks; t++) {
    put_le(&d, 0x20 + 4 * t, d.size(), 4);
    for (uint32_t k = 0; k < track_sectors; k++) {
      uint32_t r = order.empty() ? k + 1 : order[k];
      std::string head(16, '\0');
      head[0] = char(t / 2);
      head[1] = char(t % 2);
      head[2] = char(r);
      head[3] = char(n);
      put_le(&head, 4, track_sectors, 2);
      put_le(&head, 14, sector_bytes, 2);
      d += head + raw.substr((t * track_sectors + r - 1) * sector_bytes, sector_bytes);
    }
  }
  put_le(&d, 0x1C, d.size(), 4);
  return d;
}
inline std::string from_d88(const std::string& d) {
  std::string raw;
  uint64_t disk_size = get_le(d, 0x1C, 4);
  for (int t = 0; t < 164; t++) {
    uint64_t at = get_le(d, 0x20 + 4 * t, 4);
    if (at == 0 || at >= disk_size) continue;
    uint32_t count = uint32_t(get_le(d, at + 4, 2));
    std::vector<std::string> sectors(count + 1);
    for (uint32_t k = 0; k < count; k++) {
      uint32_t r = uint8_t(d[at + 2]), bytes = uint32_t(get_le(d, at + 14, 2));
      if (r <= count) sectors[r] = d.substr(at + 16, bytes);
      at += 16 + bytes;
    }
    for (uint32_t r = 1; r <= count; r++) raw += sectors[r];
  }
  return raw;
}
// NFD r0: the fixed table of 163 x 26 sector IDs, then the sectors in its order.
inline std::string to_nfd(const std::string& raw, uint32_t sector_bytes, uint32_t track_sectors,
                          bool protect = false) {
  const size_t header = 0x120 + 163 * 26 * 16 + 0x10;
  std::string h(header, '\0');
  h.replace(0, 14, "T98FDDIMAGE.R0");
  put_le(&h, 0x110, header, 4);
  h[0x114] = protect ? 1 : 0;
  h[0x115] = 2;
  int n = 0;
  while ((128u << n) < sector_bytes) n++;
  size_t tracks = raw.size() / (sector_bytes * track_sectors);
  for (size_t t = 0; t < 163; t++)
    for (uint32_t s = 0; s < 26; s++) {
      size_t at = 0x120 + (t * 26 + s) * 16;
      if (t >= tracks || s >= track_sectors) {
        h[at] = char(0xFF);
        continue;
      }
      h[at] = char(t / 2);
      h[at + 1] = char(t % 2);
      h[at + 2] = char(s + 1);
      h[at + 3] = char(n);
      h[at + 4] = 1;
    }
  return h + raw;
}
inline std::string from_nfd(const std::string& d) {
  return d.substr(size_t(get_le(d, 0x110, 4)));
}

// A hard disk of sector_bytes sectors, heads x track_sectors a cylinder: the IPL sector, the
// PC-98 partition table in sector 1, and each volume from the cylinder given (named "P1"...).
inline std::string hard_disk(const std::vector<std::pair<uint32_t, std::string>>& volumes,
                             uint32_t sector_bytes, uint32_t heads, uint32_t track_sectors) {
  uint64_t cylinder = uint64_t(sector_bytes) * heads * track_sectors;
  std::string disk(cylinder, '\0');
  disk[0] = char(0xEB);
  put_le(&disk, 0xFE, 0xAA55, 2);
  for (size_t i = 0; i < volumes.size(); i++) {
    auto& [cyl, bytes] = volumes[i];
    uint64_t cyls = (bytes.size() + cylinder - 1) / cylinder;
    size_t e = sector_bytes + 32 * i;
    disk[e] = char(0xA0);
    disk[e + 1] = char(0xA1);
    put_le(&disk, e + 10, cyl, 2);
    put_le(&disk, e + 14, cyl + cyls - 1, 2);
    std::string name = "P" + std::to_string(i + 1);
    name.resize(16, ' ');
    disk.replace(e + 16, 16, name);
    if (disk.size() < cyl * cylinder) disk.resize(cyl * cylinder, '\0');
    disk.resize(cyl * cylinder);
    disk += bytes;
    disk.resize((cyl + cyls) * cylinder, '\0');
  }
  return disk;
}
