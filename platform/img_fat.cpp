// SPDX-License-Identifier: MIT
// FAT12 and FAT16 volumes: the parameter block (or, on old floppies without one, the standard
// layout of the disk's geometry), the FAT, directories, and the check of a whole volume that a
// mount makes before anything is used: no chain may loop, cross another or leave the disk.
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/img_disk.h"

namespace {

// Turns the raw bytes of a disk image into a checked FAT volume and then answers lookups in it.
// img_read_volume finds a layout, fills in the volume's sizes and offsets, loads the first FAT
// copy into v.fat and walks the tree from the root before it returns 0. Offsets are relative to
// v.start, which img_volume_read adds. Lookups read directories from the disk but follow chains in
// v.fat, so the FAT must be loaded first.
struct Layout {
  uint32_t sector_bytes, cluster_sectors, reserved, fats, root_entries, fat_sectors;
  uint64_t total;
  uint8_t media;
};

// low must be at least 1: zero would pass the bit test.
bool power_of_two(uint32_t n, uint32_t low, uint32_t high) {
  return n >= low && n <= high && (n & (n - 1)) == 0;
}

bool bpb_layout(const uint8_t* b, Layout* l) {
  l->sector_bytes = img_u16(b + 11);
  l->cluster_sectors = b[13];
  l->reserved = img_u16(b + 14);
  l->fats = b[16];
  l->root_entries = img_u16(b + 17);
  // A 16-bit count of zero means that the count is in the 32-bit field.
  l->total = img_u16(b + 19) ? img_u16(b + 19) : img_u32(b + 32);
  l->media = b[21];
  l->fat_sectors = img_u16(b + 22);
  // A FAT32 block holds zero for the root entries and the 16-bit FAT size, so it fails here.
  return power_of_two(l->sector_bytes, 128, 4096) && power_of_two(l->cluster_sectors, 1, 128) &&
         l->reserved >= 1 && l->fats >= 1 && l->fats <= 4 && l->root_entries > 0 &&
         l->fat_sectors > 0 && l->total > 0 && (l->media == 0xF0 || l->media >= 0xF8);
}

// The layouts that DOS gave the floppies it formatted, by their geometry.
struct Standard {
  uint32_t sector_bytes, track_sectors;
  uint64_t sectors;
  Layout layout;
};
const Standard Standards[] = {
    {1024, 8, 1232, {1024, 1, 1, 2, 192, 2, 1232, 0xFE}},  // 2HD
    {512, 18, 2880, {512, 1, 1, 2, 224, 9, 2880, 0xF0}},   // 1.44 MB
    {512, 15, 2400, {512, 1, 1, 2, 224, 7, 2400, 0xF9}},   // 1.2 MB
    {512, 9, 1440, {512, 2, 1, 2, 112, 3, 1440, 0xF9}},    // 2DD 720 KB
    {512, 8, 1280, {512, 2, 1, 2, 112, 2, 1280, 0xFB}},    // 2DD 640 KB
};

// The layout of the volume at start: its parameter block, or for a whole floppy without one
// the standard layout of its geometry. In both, the FAT must begin with the media byte.
bool layout_at(const ImgDisk& disk, uint64_t start, Layout* l) {
  uint8_t boot[64];
  if (img_disk_read(disk, start, boot, sizeof boot) != 0) return false;
  bool found = bpb_layout(boot, l);
  if (!found && start == 0)
    for (const Standard& s : Standards)
      if (disk.sector_bytes == s.sector_bytes && disk.sectors == s.sectors &&
          (!disk.known_geometry || disk.track_sectors == s.track_sectors)) {
        *l = s.layout;
        found = true;
      }
  uint8_t fat[2];
  // This second test turns away a boot sector whose bytes only happen to look like a parameter
  // block. With 512-byte sectors, one reserved sector and media 0xF0, the bytes at start + 512
  // must be F0 FF.
  return found &&
         img_disk_read(disk, start + uint64_t(l->reserved) * l->sector_bytes, fat, 2) == 0 &&
         fat[0] == l->media && fat[1] == 0xFF;
}

// Bounds the recursion of check_dir. The root is depth 0, so depth 32 still passes and 33 fails.
enum { MAX_DEPTH = 32 };

// The walk of the check: every chain marked in used, which a second visit of a cluster finds.
struct Check {
  const ImgVolume& v;
  // Indexed by cluster number, so it has clusters + 2 entries. One vector serves the whole tree,
  // which is how two files that share a cluster are found.
  std::vector<uint8_t> used;
  std::string* err;
};

// A name as a message may show it: the control bytes of a damaged entry as "?", so that the
// message stays one line.
std::string shown(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) c = '?';
  return s;
}

std::string joined(const std::string& dir, const std::string& name) {
  return dir.empty() ? shown(name) : dir + "\\" + shown(name);
}

bool bad(Check* c, const std::string& what) {
  *c->err = what;
  return false;
}

// Ends even on a looped FAT, since a pass either marks a new cluster or returns. A bad-cluster
// mark (0xFF7 or 0xFFF7) is no end mark; taken as the next cluster, it fails the range test.
bool check_chain(Check* c, uint32_t first, const std::string& path, uint64_t* length) {
  *length = 0;
  uint32_t cluster = first;
  for (;;) {
    if (cluster < 2 || cluster >= c->v.clusters + 2)
      return bad(c, path + " points outside the disk");
    if (c->used[cluster]) return bad(c, "the FAT loops or crosses another file at " + path);
    c->used[cluster] = 1;
    ++*length;
    uint32_t next = img_fat_get(c->v, c->v.fat, cluster);
    if (img_fat_end(c->v, next)) return true;
    if (next == 0) return bad(c, "the FAT leaves " + path + " without an end");
    cluster = next;
  }
}

bool check_dir(Check* c, uint32_t first, const std::string& path, int depth) {
  if (depth > MAX_DEPTH) return bad(c, "the directories nest too deep at " + path);
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> where;
  if (img_dir_slots(c->v, first, &bytes, &where) != 0)
    return bad(c, "the directory " + (path.empty() ? std::string("\\") : path) + " is damaged");
  for (size_t i = 0; i < where.size(); i++) {
    const uint8_t* e = &bytes[32 * i];
    // A first byte of zero ends the directory; what lies after it may be stale.
    if (e[0] == 0) break;
    std::string name = img_entry_name(e);
    // This also skips "." and "..", which would lead the walk back to clusters already marked.
    if (name.empty()) continue;
    std::string here = joined(path, name);
    uint32_t start = img_u16(e + 26), size = img_u32(e + 28);
    uint64_t length = 0;
    if (e[11] & DOS_ATTR_DIRECTORY) {
      // The chain is checked before the descent, so the directory is read only once its chain is
      // known to end.
      if (!check_chain(c, start, here, &length) || !check_dir(c, start, here, depth + 1))
        return false;
    } else if (size > 0 || start != 0) {
      if (!check_chain(c, start, here, &length)) return false;
      // With 1024-byte clusters, a chain of 2 holds 2048 bytes, so a size of 2049 fails. A chain
      // longer than the size needs is accepted.
      if (length * c->v.cluster_bytes < size) return bad(c, here + " is longer than its clusters");
    }
  }
  return true;
}

}  // namespace

// The table is a parameter so that a caller can work on a copy of v.fat. Two 12-bit entries share
// three bytes: clusters 2 and 3 lie in bytes 3 to 5, the even one in the low 12 bits of its pair,
// the odd one in the high 12.
uint32_t img_fat_get(const ImgVolume& v, const std::vector<uint8_t>& fat, uint32_t cluster) {
  if (v.fat_bits == 12) {
    size_t i = cluster + cluster / 2;
    // Past the table the answer is the bad-cluster mark, neither free nor an end.
    if (i + 1 >= fat.size()) return 0xFF7;
    uint32_t pair = fat[i] | fat[i + 1] << 8;
    return cluster & 1 ? pair >> 4 : pair & 0xFFF;
  }
  size_t i = size_t(cluster) * 2;
  return i + 1 < fat.size() ? img_u16(&fat[i]) : 0xFFF7;
}

// Changes only the table in memory and does not check cluster, which must lie within it. In FAT12
// the middle byte belongs to two entries, so the neighbour's half is kept: setting cluster 3 to
// 0xABC puts C in the high half of byte 4 and 0xAB in byte 5.
void img_fat_set(const ImgVolume& v, std::vector<uint8_t>* fat, uint32_t cluster, uint32_t value) {
  std::vector<uint8_t>& f = *fat;
  if (v.fat_bits == 12) {
    size_t i = cluster + cluster / 2;
    if (cluster & 1) {
      f[i] = uint8_t((f[i] & 0x0F) | (value << 4 & 0xF0));
      f[i + 1] = uint8_t(value >> 4);
    } else {
      f[i] = uint8_t(value);
      f[i + 1] = uint8_t((f[i + 1] & 0xF0) | (value >> 8 & 0x0F));
    }
    return;
  }
  f[2 * cluster] = uint8_t(value);
  f[2 * cluster + 1] = uint8_t(value >> 8);
}

bool img_fat_end(const ImgVolume& v, uint32_t value) {
  return v.fat_bits == 12 ? value >= 0xFF8 : value >= 0xFFF8;
}

// Data clusters are numbered from 2. A smaller number would wrap in the unsigned subtraction, so
// callers check the range first.
uint64_t img_cluster_offset(const ImgVolume& v, uint32_t cluster) {
  return v.data_offset + uint64_t(cluster - 2) * v.cluster_bytes;
}

int img_volume_read(const ImgVolume& v, uint64_t offset, void* buffer, size_t bytes) {
  return img_disk_read(v.disk, v.start + offset, buffer, bytes);
}

// Tests only the layout and the start of the FAT; img_read_volume may still refuse the volume.
bool img_volume_at(const ImgDisk& disk, uint64_t start) {
  Layout l;
  return layout_at(disk, start, &l);
}

// v->disk must be set beforehand. A failure while reading the FAT or checking the tree leaves the
// other fields already filled in.
int img_read_volume(ImgVolume* v, uint64_t start, std::string* err) {
  Layout l;
  if (!layout_at(v->disk, start, &l)) {
    *err = "no FAT file system on the disk";
    return -1;
  }
  // Rounded up to whole sectors: 224 entries of 32 bytes are 7168 bytes, or 14 sectors of 512.
  // With 1 reserved sector and two FATs of 9, data then begins at sector 33.
  uint64_t root_sectors = (uint64_t(l.root_entries) * 32 + l.sector_bytes - 1) / l.sector_bytes;
  uint64_t data = l.reserved + uint64_t(l.fats) * l.fat_sectors + root_sectors;
  uint64_t disk_bytes = v->disk.sectors * v->disk.sector_bytes;
  // Must come before the subtraction below, which would wrap.
  if (l.total <= data) {
    *err = "the FAT parameter block leaves no room for data";
    return -1;
  }
  if (start + l.total * l.sector_bytes > disk_bytes) {
    *err = "the FAT volume is larger than its disk (the image is cut short)";
    return -1;
  }
  uint64_t clusters = (l.total - data) / l.cluster_sectors;
  // The cluster count alone decides the width of an entry: 2880 - 33 sectors at one per cluster
  // give 2847, hence FAT12.
  int bits = clusters < 4085 ? 12 : clusters < 65525 ? 16 : 0;
  if (bits == 0) {
    *err = "a FAT32 volume, which DOS of the PC-98 never wrote";
    return -1;
  }
  uint64_t fat_bytes = uint64_t(l.fat_sectors) * l.sector_bytes;
  // Entries 0 and 1 stand for no cluster, hence the 2. This test keeps the entry of every valid
  // cluster inside v.fat, which img_fat_set relies on.
  if (fat_bytes * 8 / bits < clusters + 2) {
    *err = "the FAT is too small for the volume's clusters";
    return -1;
  }
  v->start = start;
  v->sector_bytes = l.sector_bytes;
  v->cluster_sectors = l.cluster_sectors;
  v->reserved = l.reserved;
  v->fats = l.fats;
  v->root_entries = l.root_entries;
  v->fat_sectors = l.fat_sectors;
  v->total_sectors = l.total;
  v->media = l.media;
  v->fat_bits = bits;
  v->clusters = uint32_t(clusters);
  v->cluster_bytes = l.cluster_sectors * l.sector_bytes;
  v->root_offset = uint64_t(l.reserved + l.fats * l.fat_sectors) * l.sector_bytes;
  v->data_offset = data * l.sector_bytes;
  v->fat.assign(fat_bytes, 0);
  if (img_volume_read(*v, uint64_t(l.reserved) * l.sector_bytes, v->fat.data(), fat_bytes) != 0) {
    *err = "cannot read the FAT";
    return -1;
  }
  Check c{*v, std::vector<uint8_t>(v->clusters + 2), err};
  return check_dir(&c, 0, "", 0) ? 0 : -1;
}

// Slot i is the 32 bytes at bytes[32 * i], and where[i] is its offset in the volume, so a changed
// entry can be written back. A first of 0 means the root.
int img_dir_slots(const ImgVolume& v, uint32_t first, std::vector<uint8_t>* bytes,
                  std::vector<uint64_t>* where) {
  bytes->clear();
  where->clear();
  // The root is a fixed area before the clusters and has no chain in the FAT.
  if (first == 0) {
    bytes->resize(size_t(v.root_entries) * 32);
    if (img_volume_read(v, v.root_offset, bytes->data(), bytes->size()) != 0) return -1;
    for (uint32_t i = 0; i < v.root_entries; i++) where->push_back(v.root_offset + 32 * i);
    return 0;
  }
  uint32_t cluster = first;
  for (uint32_t steps = 0;; steps++) {
    // The step limit ends the walk if the chain loops.
    if (cluster < 2 || cluster >= v.clusters + 2 || steps > v.clusters) return -1;
    uint64_t at = img_cluster_offset(v, cluster);
    size_t old = bytes->size();
    bytes->resize(old + v.cluster_bytes);
    if (img_volume_read(v, at, bytes->data() + old, v.cluster_bytes) != 0) return -1;
    for (uint32_t i = 0; i < v.cluster_bytes / 32; i++) where->push_back(at + 32 * i);
    uint32_t next = img_fat_get(v, v.fat, cluster);
    if (img_fat_end(v, next)) return 0;
    cluster = next;
  }
}

std::string img_entry_name(const uint8_t* e) {
  // Raw bytes are tested before 0x05 is translated below; otherwise a live name starting with 0xE5
  // would pass for a deleted one.
  if (e[0] == 0 || e[0] == 0xE5 || e[0] == ' ' || e[11] == 0x0F || (e[11] & 0x08)) return "";
  if (e[0] == '.') return "";  // "." and ".."
  std::string base(reinterpret_cast<const char*>(e), 8),
      ext(reinterpret_cast<const char*>(e + 8), 3);
  if (uint8_t(base[0]) == 0x05) base[0] = char(0xE5);  // a kanji lead byte 0xE5, as DOS keeps it
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

// Both names are compared in dos_fcb_form. Files and directories match alike, so the caller must
// look at the attributes.
int img_find_slot(const std::vector<uint8_t>& bytes, const std::string& upper) {
  std::string want = dos_fcb_form(upper);
  for (size_t i = 0; i * 32 < bytes.size(); i++) {
    const uint8_t* e = &bytes[32 * i];
    if (e[0] == 0) break;
    std::string name = img_entry_name(e);
    if (!name.empty() && dos_fcb_form(name) == want) return int(i);
  }
  return -1;
}

// An empty path gives 0, the root.
int img_find_dir(const ImgVolume& v, const std::vector<std::string>& dir, uint32_t* first) {
  *first = 0;
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> where;
  for (const std::string& part : dir) {
    if (img_dir_slots(v, *first, &bytes, &where) != 0) return -1;
    int slot = img_find_slot(bytes, part);
    if (slot < 0 || !(bytes[32 * slot + 11] & DOS_ATTR_DIRECTORY)) return -1;
    *first = img_u16(&bytes[32 * slot + 26]);
    // Cluster 0 would make the next img_dir_slots read the root instead.
    if (*first == 0) return -1;
  }
  return 0;
}
