// SPDX-License-Identifier: MIT
// What the image service's parts share: the sectors of a disk in its container, the PC-98
// partition table, the FAT volume, and the journal that writes it.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The sectors of one disk inside an image file, all of one size, numbered as DOS counts them
// (track by track, each track by sector number). A container with one header keeps them in a
// row at data; one that scatters them (D88, NFD) gives each its place in offsets.
struct ImgDisk {
  int fd = -1;
  std::string path;  // the image file on the host
  uint64_t file_size = 0;
  bool protect = false;  // the container's own write-protect flag
  uint32_t sector_bytes = 0;
  uint64_t sectors = 0;
  uint64_t data = 0;
  std::vector<uint64_t> offsets;          // empty: in a row at data
  uint32_t heads = 0, track_sectors = 0;  // the geometry, 0 when the container gives none
  bool known_geometry = false;            // heads and track_sectors are the container's
  std::string note;                       // what the user should hear of the container
};

// Reads the container of an image file (fd open for reading) into disk; -1 with a line in err
// when it is none of the known ones or is damaged (truncated, pointing outside itself).
int img_read_container(int fd, uint64_t size, ImgDisk* disk, std::string* err);
int img_read_d88(const uint8_t* head, size_t head_size, int fd, uint64_t size, ImgDisk* disk,
                 std::string* err);
int img_read_nfd(const uint8_t* head, size_t head_size, int fd, uint64_t size, ImgDisk* disk,
                 std::string* err);

// Bytes of the disk, mapped through its sectors. -1 when the range leaves the disk or the host
// cannot read it.
int img_disk_read(const ImgDisk& disk, uint64_t offset, void* buffer, size_t bytes);
// The places in the image file of a range of disk bytes, in order; -1 when it leaves the disk.
struct ImgPiece {
  uint64_t file_offset;
  size_t bytes;
};
int img_disk_pieces(const ImgDisk& disk, uint64_t offset, size_t bytes,
                    std::vector<ImgPiece>* pieces);

// Little-endian fields.
inline uint32_t img_u16(const uint8_t* p) {
  return uint32_t(p[0] | p[1] << 8);
}
inline uint32_t img_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// pread of the whole range, EINTR and short reads taken care of; false when it falls short.
bool img_pread(int fd, void* buffer, size_t bytes, uint64_t offset);

// The FAT partitions of a hard disk: where each starts on the disk, and its name. Sets the
// disk's geometry when the container gave none (a raw disk), from the first partition's boot
// sector. -1 when the disk holds no PC-98 partition table.
struct ImgPartition {
  uint64_t start;  // bytes
  std::string name;
};
int img_partitions(ImgDisk* disk, std::vector<ImgPartition>* out);

// A FAT12 or FAT16 volume on a disk.
struct ImgVolume {
  bool used = false;
  ImgDisk disk;
  uint64_t start = 0;  // the volume's first byte on the disk
  uint32_t sector_bytes = 0, cluster_sectors = 0, reserved = 0, fats = 0, root_entries = 0;
  uint32_t fat_sectors = 0;
  uint64_t total_sectors = 0;
  uint8_t media = 0;
  int fat_bits = 0;
  uint32_t clusters = 0;  // data clusters, numbered 2 to clusters + 1
  uint32_t cluster_bytes = 0;
  uint64_t root_offset = 0, data_offset = 0;  // bytes from the volume's start
  std::vector<uint8_t> fat;                   // the first FAT as the disk holds it
  bool host_read_only = false;                // the host file's mode forbids writing
  bool stuck = false;   // a save that could not be undone left its journal: no more writes
  std::string journal;  // the journal's host path, beside the image
};

// The mounted volumes (img_mount.cpp): one for each drive letter, one for mikeron-fnt.
enum { IMG_VOLUMES = 27 };
extern ImgVolume ImgVolumes[IMG_VOLUMES];

// Reads the boot sector at start (or, without a parameter block, the standard layout of the
// floppy's geometry) and the first FAT, then checks every directory and chain; -1 with a line
// in err for a volume that is no FAT12/FAT16 one or is damaged.
int img_read_volume(ImgVolume* v, uint64_t start, std::string* err);
// Whether the boot sector at start holds a usable FAT parameter block.
bool img_volume_at(const ImgDisk& disk, uint64_t start);

uint32_t img_fat_get(const ImgVolume& v, const std::vector<uint8_t>& fat, uint32_t cluster);
void img_fat_set(const ImgVolume& v, std::vector<uint8_t>* fat, uint32_t cluster, uint32_t value);
bool img_fat_end(const ImgVolume& v, uint32_t value);  // an end-of-chain mark
uint64_t img_cluster_offset(const ImgVolume& v, uint32_t cluster);
int img_volume_read(const ImgVolume& v, uint64_t offset, void* buffer, size_t bytes);

// The 32-byte slots of a directory (first cluster 0: the root), with where each lies on the
// volume. -1 when the chain is broken.
int img_dir_slots(const ImgVolume& v, uint32_t first, std::vector<uint8_t>* bytes,
                  std::vector<uint64_t>* where);
// The first cluster of a directory given by components (0: the root); -1 when it is none.
int img_find_dir(const ImgVolume& v, const std::vector<std::string>& dir, uint32_t* first);
// The slot of the entry whose name is upper in a directory's slots, or -1.
int img_find_slot(const std::vector<uint8_t>& bytes, const std::string& upper);
// The DOS name of a directory entry ("NAME.EXT"), empty for none.
std::string img_entry_name(const uint8_t* entry);

// One change to the volume: bytes at a volume offset.
struct ImgChange {
  uint64_t offset;
  std::vector<uint8_t> bytes;
};
// Writes the changes into the image through the rollback journal (see img_journal.cpp): the
// image holds either all of them or none of them, whatever happens. 0 or -1.
int img_journal_commit(ImgVolume* v, const std::vector<ImgChange>& changes);
// Plays back a journal found beside the image (the last save was cut short); 0 when there was
// none or it is played back, -1 with a line in err when it cannot be.
int img_journal_recover(ImgVolume* v, std::string* err);
