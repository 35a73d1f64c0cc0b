// SPDX-License-Identifier: MIT
// The containers of the emulators' disk images: raw floppies by their size, the one-header
// formats (FDI, HDI, NHD), raw hard disks; D88 and NFD are read in files of their own. And the
// disk's bytes mapped through its sectors.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/img_disk.h"

bool img_pread(int fd, void* buffer, size_t bytes, uint64_t offset) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  while (bytes > 0) {
    ssize_t n = pread(fd, p, bytes, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= size_t(n);
    offset += uint64_t(n);
  }
  return true;
}

int img_disk_pieces(const ImgDisk& disk, uint64_t offset, size_t bytes,
                    std::vector<ImgPiece>* pieces) {
  pieces->clear();
  uint64_t size = disk.sectors * disk.sector_bytes;
  if (offset > size || bytes > size - offset) return -1;
  if (disk.offsets.empty()) {
    if (bytes) pieces->push_back({disk.data + offset, bytes});
    return 0;
  }
  while (bytes > 0) {
    uint64_t sector = offset / disk.sector_bytes;
    uint32_t within = uint32_t(offset % disk.sector_bytes);
    size_t n = disk.sector_bytes - within < bytes ? disk.sector_bytes - within : bytes;
    uint64_t at = disk.offsets[sector] + within;
    if (!pieces->empty() && pieces->back().file_offset + pieces->back().bytes == at)
      pieces->back().bytes += n;
    else
      pieces->push_back({at, n});
    offset += n;
    bytes -= n;
  }
  return 0;
}

int img_disk_read(const ImgDisk& disk, uint64_t offset, void* buffer, size_t bytes) {
  std::vector<ImgPiece> pieces;
  if (img_disk_pieces(disk, offset, bytes, &pieces) != 0) return -1;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  for (const ImgPiece& piece : pieces) {
    if (!img_pread(disk.fd, p, piece.bytes, piece.file_offset)) return -1;
    p += piece.bytes;
  }
  return 0;
}

namespace {

// The raw floppies, told apart by their size alone.
struct RawFloppy {
  uint64_t size;
  uint32_t sector_bytes, track_sectors, heads;
};
const RawFloppy RawFloppies[] = {
    {1261568, 1024, 8, 2},  // 2HD, 77 cylinders (.HDM)
    {1474560, 512, 18, 2},  // 1.44 MB
    {1228800, 512, 15, 2},  // 1.2 MB of 512-byte sectors
    {737280, 512, 9, 2},    // 2DD 720 KB
    {655360, 512, 8, 2},    // 2DD 640 KB
};

bool power_of_two_sector(uint32_t n) {
  return n >= 128 && n <= 4096 && (n & (n - 1)) == 0;
}

// A row of sectors after a header, the geometry given.
int in_a_row(ImgDisk* disk, uint64_t size, uint64_t data, uint64_t bytes, uint32_t sector_bytes,
             uint32_t heads, uint32_t track_sectors, const char* kind, std::string* err) {
  if (!power_of_two_sector(sector_bytes) || bytes == 0 || bytes % sector_bytes != 0) {
    *err = std::string("not a disk image: the ") + kind + " header gives no usable geometry";
    return -1;
  }
  if (data > size || bytes > size - data) {
    *err = std::string("the ") + kind + " image is cut short: its header promises " +
           std::to_string(data + bytes) + " bytes, the file has " + std::to_string(size);
    return -1;
  }
  disk->sector_bytes = sector_bytes;
  disk->sectors = bytes / sector_bytes;
  disk->data = data;
  disk->heads = heads;
  disk->track_sectors = track_sectors;
  disk->known_geometry = heads > 0 && track_sectors > 0;
  return 0;
}

// FDI and HDI (the same header): the header's size, the data's size, then the geometry.
bool anex86_header(const uint8_t* h) {
  uint32_t header = img_u32(h + 8), data = img_u32(h + 12);
  return img_u32(h) == 0 && header >= 32 && header <= (1u << 20) && data > 0 &&
         power_of_two_sector(img_u32(h + 16)) && img_u32(h + 20) > 0 && img_u32(h + 24) > 0 &&
         img_u32(h + 28) > 0;
}

}  // namespace

int img_read_container(int fd, uint64_t size, ImgDisk* disk, std::string* err) {
  uint8_t head[0x2B0] = {};
  size_t got = size < sizeof head ? size_t(size) : sizeof head;
  if (got > 0 && !img_pread(fd, head, got, 0)) {
    *err = "cannot read the image";
    return -1;
  }
  disk->fd = fd;
  disk->file_size = size;
  if (got >= 0x120 && std::memcmp(head, "T98HDDIMAGE.R0", 15) == 0) {
    uint64_t bytes = uint64_t(img_u32(head + 0x114)) * img_u16(head + 0x118) *
                     img_u16(head + 0x11A) * img_u16(head + 0x11C);
    return in_a_row(disk, size, img_u32(head + 0x110), bytes, img_u16(head + 0x11C),
                    img_u16(head + 0x118), img_u16(head + 0x11A), "NHD", err);
  }
  if (got >= 0x120 && std::memcmp(head, "T98FDDIMAGE.R0", 15) == 0)
    return img_read_nfd(head, got, fd, size, disk, err);
  if (got >= 0x120 && std::memcmp(head, "T98FDDIMAGE.R1", 14) == 0) {
    *err = "NFD r1 images are not supported (only r0)";
    return -1;
  }
  for (const RawFloppy& f : RawFloppies)
    if (size == f.size)
      return in_a_row(disk, size, 0, size, f.sector_bytes, f.heads, f.track_sectors, "raw", err);
  if (got >= 32 && anex86_header(head)) {
    uint64_t bytes =
        uint64_t(img_u32(head + 16)) * img_u32(head + 20) * img_u32(head + 24) * img_u32(head + 28);
    if (bytes != img_u32(head + 12)) {
      *err = "the FDI/HDI header's geometry does not match its data size";
      return -1;
    }
    return in_a_row(disk, size, img_u32(head + 8), bytes, img_u32(head + 16), img_u32(head + 24),
                    img_u32(head + 20), "FDI/HDI", err);
  }
  if (got >= 0x2A0 && img_read_d88(head, got, fd, size, disk, err) == 0) return 0;
  if (!err->empty()) return -1;  // a D88 header, but a damaged one
  // A raw hard disk: its sector size and geometry come from its partition table.
  if (size >= 4096 && size % 256 == 0) {
    disk->sector_bytes = 512;
    disk->sectors = size / 512;
    disk->data = 0;
    if (size % 512 != 0) {
      disk->sector_bytes = 256;
      disk->sectors = size / 256;
    }
    return 0;
  }
  *err =
      "not a directory, and not a disk image this program knows (raw floppy, FDI, D88, "
      "NFD r0, HDI, NHD or a raw hard disk)";
  return -1;
}
