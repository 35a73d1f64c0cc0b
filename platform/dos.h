// SPDX-License-Identifier: MIT
// Drives and files: drive letters over host directories, DOS paths, the directory search.
#pragma once
#include <cstdint>
#include <string>

// Drive queries.
int probe_last_drive();                       // letter of the highest drive, 0x40 when none
int get_current_dir(char* buffer, int size);  // "X:\PATH"; 0, or -1 (nothing written) if too long

// Files. Paths are the machine's: "MYSET.FNT", "A:\FONTS\MYSET.FNT", "..\X.FNT". A path that
// leaves its drive, or names no valid DOS file, fails as a missing file would. A create of a
// read-only file fails, as on DOS. What a create writes replaces the file only at a close after
// which every byte is on disk: a failed write or close leaves the old file as it was.
int dos_open(const char* path);                            // for reading; a handle, or -1
int dos_create(const char* path);                          // for writing, emptied; a handle, or -1
int dos_read(int handle, void* buffer, int bytes);         // bytes read, -1 on error
int dos_write(int handle, const void* buffer, int bytes);  // bytes written, -1 on error
int dos_close(int handle);  // 0, or -1 when the data could not be written through
int dos_rename(const char* from,
               const char* to);    // replaces an existing target; 0 or -1 (-1 on an image)
int dos_delete(const char* path);  // 0 or -1; a read-only file stays

// The directory search.
enum {
  DOS_ATTR_READONLY = 0x01,
  DOS_ATTR_HIDDEN = 0x02,
  DOS_ATTR_SYSTEM = 0x04,
  DOS_ATTR_DIRECTORY = 0x10,
  DOS_ATTR_ARCHIVE = 0x20,
};
struct DosFind {
  char name[13];  // 8.3 name in upper case, "NAME.EXT" or "NAME"
  uint8_t attr;
  int search;  // the machine's search in progress
};
// Pattern "X:\DIR\*." or "X:\DIR\*.FNT" and the like; attr selects hidden, system and
// directory entries besides ordinary files. 0 and the first entry, or -1 when none.
int dos_find_first(const char* pattern, int attr, DosFind* find);
int dos_find_next(DosFind* find);

// The machine's side.
// host_dir is a host directory, or a disk image file ("IMAGE@N": its N-th FAT partition); a
// bad image is refused with one line in err. What the user should know of an image (several
// disks, several partitions, write-protected) goes to standard error.
int dos_map_drive(char letter, const std::string& host_dir, std::string* err);
int dos_set_current(const std::string& path, std::string* err);  // "X:\PATH"
// The host path of a machine path, or -1 (always for a path on an image drive). With for_create
// the last component need not exist.
int dos_resolve(const char* path, bool for_create, std::string* host);
void dos_power_on();  // no drives
