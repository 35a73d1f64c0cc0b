// SPDX-License-Identifier: MIT
// What the drive, path, file and search services share: the drive map, DOS names and the host
// directories opened beneath a drive's root.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A drive letter over a host directory. The current directory is kept as its upper-case DOS
// components below the root, as DOS keeps one per drive.
struct DosDrive {
  bool mapped = false;
  std::string host;              // canonical host directory (realpath)
  int root = -1;                 // that directory, open: every name is resolved beneath it
  std::vector<std::string> cwd;  // "\FONTS\SUB" as {"FONTS", "SUB"}
  int image = -1;                // a disk image's volume (img.h), host its file; -1: a directory
};
extern DosDrive DosDrives[26];
void dos_unmap(DosDrive* d);  // the drive gone, its directory closed or its image unmounted

int dos_current_drive();  // 0 for A:, -1 when no drive is mapped

// DOS names, byte by byte: Shift-JIS pairs count as two name bytes and are never split,
// upper-cased or taken for a separator.
bool dos_lead_byte(uint8_t b);
bool dos_trail_byte(uint8_t b);
std::string dos_upper(const std::string& name);  // a-z to A-Z outside Shift-JIS pairs
bool dos_valid_name(const std::string& upper);   // 8.3, DOS characters, not a device name
// The 11-byte directory form ("MYSET   FNT"); "." and ".." as DOS stores them.
std::string dos_fcb_form(const std::string& upper);
// The 11-byte form of a wildcard pattern ("*.FNT" is "????????FNT"), or -1 when malformed.
int dos_pattern_form(const std::string& pattern, std::string* form);
bool dos_pattern_match(const std::string& pattern_form, const std::string& fcb_form);

// A machine path split into its drive, the directory components below the drive's root
// ("." and ".." applied, each a valid upper-case name) and the last component as written.
// -1 for an unmapped drive, a "/", an empty or invalid component, or ".." above the root.
int dos_split_path(const char* path, int* drive, std::vector<std::string>* dir, std::string* last);
// Applies one component to a list of components: "." stays, ".." steps up (-1 at the root),
// a valid name is appended upper-cased; anything else is -1.
int dos_push_component(std::vector<std::string>* parts, const std::string& component);

// A host directory of a drive, open (O_PATH) to resolve names in; rel is the way it was
// reached from the root, host names joined by "/" ("" for the root), through links inside the
// drive maybe. The descriptor is the drive's own for the root, else closed with the DosHostDir.
struct DosHostDir {
  int drive = -1;
  int fd = -1;
  bool owned = false;
  std::string rel;
  DosHostDir() = default;
  DosHostDir(const DosHostDir&) = delete;
  DosHostDir& operator=(const DosHostDir&) = delete;
  ~DosHostDir();
  void take(int descriptor, bool own);  // closes the one held before
};
// Opens the host directory of a drive's directory components; -1 when a component is
// missing, not a directory, or leads out of the drive.
int dos_host_dir(int drive, const std::vector<std::string>& parts, DosHostDir* dir);
// openat2 of a name in dir, never resolved out of the drive: a link may lead anywhere inside
// it (also up out of dir, or by an absolute path), never outside. A descriptor, or -1.
int dos_open_beneath(const DosHostDir& dir, const std::string& name, int flags, mode_t mode = 0);
// Whether the host resolves names beneath a directory (openat2, Linux 5.6 and later).
bool dos_beneath_available(int dirfd);
// The host entry of dir whose upper-cased name is the DOS name; the first in byte order when
// several differ only in case. -1 when there is none.
int dos_find_entry(const DosHostDir& dir, const std::string& upper, std::string* name);
// That entry opened beneath the drive (see dos_open_beneath), its host name in name; -1 when
// there is none or it cannot be opened.
int dos_open_entry(const DosHostDir& dir, const std::string& upper, int flags, std::string* name);
// Whether a canonical host path lies in the drive's directory (the root included).
bool dos_host_inside(int drive, const std::string& real);
// A host directory and a name in it as one path ("/" and "x" give "/x", "" and "x" give "x").
std::string dos_host_join(const std::string& dir, const std::string& name);

// A file of the machine on the host: its open directory and its name there.
struct DosHostFile {
  int drive;
  DosHostDir dir;
  std::string name;  // the host name (the upper-case DOS name for a new file)
  bool exists;
};
// -1 when the path is invalid, its directory leaves the drive, or (without for_create) the
// name is in no entry of it. The entry itself may still be a link out: opening it is refused.
int dos_host_file(const char* path, bool for_create, DosHostFile* f);
// The same for an existing file, opened with flags: a descriptor, or -1.
int dos_host_open(const char* path, int flags, DosHostFile* f);

// The host calls by which a save can fail. Each counts towards the test-only fault: when
// DosFailCall is n > 0, the n-th of them from then on fails as the host would with an I/O
// error (a failing close still closes). A test sets DosFailCall; the program never does.
extern int DosFailCall;
// With DosFailKills the n-th call kills the process (SIGKILL) instead, before it runs: a crash
// at that very step of a save.
extern bool DosFailKills;
int dos_host_create(int dirfd, const char* name, mode_t mode);  // O_CREAT | O_EXCL, for writing
ssize_t dos_host_write(int fd, const void* buffer, size_t bytes);
int dos_host_fsync(int fd);
int dos_host_close(int fd);
int dos_host_rename(int dirfd, const char* from, const char* to, unsigned flags);  // renameat2
ssize_t dos_host_pwrite(int fd, const void* buffer, size_t bytes, off_t offset);
int dos_host_unlink(int dirfd, const char* name);

// Drives over disk images (dos_image.cpp). A drive letter maps an image when its path names a
// file; what then is asked of a path on that drive goes to the image service in one call.
int dos_map_image(char letter, const std::string& named, const std::string& what, std::string* err);
bool dos_image_path(const char* path);   // whether the path lies on an image drive
int dos_image_open(const char* path);    // an image file (img.h) for reading, or -1
int dos_image_create(const char* path);  // an image file for writing, or -1
int dos_image_delete(const char* path);
int dos_image_dir_exists(int drive, const std::vector<std::string>& dir);
int dos_image_list(int drive, const std::vector<std::string>& dir,
                   std::vector<std::pair<std::string, uint8_t>>* out);

// Resets of the handle and search tables at power-on.
void dos_files_power_on();
void dos_find_power_on();
