// SPDX-License-Identifier: MIT
// Disk images of the PC-98 emulators as FAT volumes: mount, list, read and write files in place.
// The drive layer (dos_image.cpp) and mikeron-fnt reach an image only through these calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An entry of a directory in an image: its 8.3 name ("NAME.EXT", upper case, Shift-JIS kept)
// and its DOS attribute byte.
struct ImgEntry {
  std::string name;
  uint8_t attr;
  uint32_t size;
};

// Mounts the FAT volume of an image file: a raw floppy (told by its size), FDI, D88/D98, NFD r0,
// HDI, NHD or a raw hard disk with the PC-98 partition table. "IMAGE@N" names the N-th FAT
// partition of a hard disk (1 is the first, the default). The whole volume is checked first:
// a bad image is refused with one line in err. A journal of a save cut short is played back
// before anything is read. note receives what the user should know (several disks in a D88,
// several partitions), or stays empty. A volume number, or -1.
int img_mount(const std::string& named, std::string* err, std::string* note = nullptr);
void img_unmount(int volume);
void img_unmount_all();
// Whether the volume can be written: the host file's mode and the image's own write-protect.
bool img_writable(int volume);
// The host path of the image file of a volume.
const std::string& img_host_path(int volume);

// Directories are lists of upper-case DOS components below the root ({"FONTS", "SUB"}).
// 0 when dir is a directory of the volume.
int img_dir_exists(int volume, const std::vector<std::string>& dir);
// The entries of a directory in their order on the disk, "." and ".." left out; -1 when dir
// is none.
int img_list(int volume, const std::vector<std::string>& dir, std::vector<ImgEntry>* out);
// The entry named upper in dir; -1 when there is none.
int img_stat(int volume, const std::vector<std::string>& dir, const std::string& upper,
             ImgEntry* out);

// Files, read or written whole through a small table of open files. A create fails for a
// read-only file, a directory, a volume that cannot be written or a directory that is none;
// what it writes takes the old file's place only at a close that got every byte onto the disk
// (a full disk fails the close and leaves the old file). Each returns -1 on failure.
int img_open(int volume, const std::vector<std::string>& dir, const std::string& upper);
int img_create(int volume, const std::vector<std::string>& dir, const std::string& upper);
int img_read(int file, void* buffer, int bytes);
int img_write(int file, const void* buffer, int bytes);
int img_close(int file);
// Removes a file (never a read-only one or a directory); 0 or -1.
int img_delete(int volume, const std::vector<std::string>& dir, const std::string& upper);

// A path inside an image ("FONTS\MYSET.FNT", "/" taken as "\" too) as its directory components
// and its last one, each upper-cased and a valid DOS name ("" for the root itself); -1 when not.
int img_split_path(const std::string& path, std::vector<std::string>* dir, std::string* last);
