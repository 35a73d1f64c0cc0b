// SPDX-License-Identifier: MIT
// Drives over disk images: the drive layer's operations on a drive whose letter maps an image,
// each passed to the image service (img.h) in one call.
#include <cstdio>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/img.h"

int dos_map_image(char letter, const std::string& named, const std::string& what,
                  std::string* err) {
  std::string why, note;
  int volume = img_mount(named, &why, &note);
  if (volume < 0) {
    if (err) *err = what + ": " + why;
    return -1;
  }
  if (!note.empty()) std::fprintf(stderr, "mikeron: %s: %s\n", what.c_str(), note.c_str());
  if (!img_writable(volume))
    std::fprintf(stderr, "mikeron: %s: the image is write-protected; the drive is read-only\n",
                 what.c_str());
  DosDrive& d = DosDrives[letter - 'A'];
  dos_unmap(&d);
  d.mapped = true;
  d.image = volume;
  d.host = img_host_path(volume);
  d.cwd.clear();
  return 0;
}

// The image volume, directory and upper-case last name of a path on an image drive; false
// for a path on a host drive or one that names no file.
static bool image_file(const char* path, int* volume, std::vector<std::string>* dir,
                       std::string* upper) {
  int drive;
  std::string last;
  if (dos_split_path(path, &drive, dir, &last) != 0 || DosDrives[drive].image < 0) return false;
  *volume = DosDrives[drive].image;
  *upper = dos_upper(last);
  return dos_valid_name(*upper);
}

bool dos_image_path(const char* path) {
  int drive;
  std::vector<std::string> dir;
  std::string last;
  return dos_split_path(path, &drive, &dir, &last) == 0 && DosDrives[drive].image >= 0;
}

int dos_image_open(const char* path) {
  int volume;
  std::vector<std::string> dir;
  std::string upper;
  return image_file(path, &volume, &dir, &upper) ? img_open(volume, dir, upper) : -1;
}

int dos_image_create(const char* path) {
  int volume;
  std::vector<std::string> dir;
  std::string upper;
  return image_file(path, &volume, &dir, &upper) ? img_create(volume, dir, upper) : -1;
}

int dos_image_delete(const char* path) {
  int volume;
  std::vector<std::string> dir;
  std::string upper;
  return image_file(path, &volume, &dir, &upper) ? img_delete(volume, dir, upper) : -1;
}

int dos_image_dir_exists(int drive, const std::vector<std::string>& dir) {
  return img_dir_exists(DosDrives[drive].image, dir);
}

int dos_image_list(int drive, const std::vector<std::string>& dir,
                   std::vector<std::pair<std::string, uint8_t>>* out) {
  std::vector<ImgEntry> entries;
  if (img_list(DosDrives[drive].image, dir, &entries) != 0) return -1;
  for (const ImgEntry& e : entries)
    out->emplace_back(e.name,
                      uint8_t(e.attr & (DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM |
                                        DOS_ATTR_DIRECTORY | DOS_ATTR_ARCHIVE)));
  return 0;
}
