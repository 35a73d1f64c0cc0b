// SPDX-License-Identifier: MIT
// Drive B: of the page: the disk image the user opened or dropped, kept in the browser's
// storage beside drive A:, read and written in place by the machine's image drives.
#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "frontends/fe_web.h"
#include "platform/dos.h"
#include "platform/img.h"

static const char* const ImageDir = "/store/B";         // web/image_drive.js keeps the image there
static const char* const Incoming = "/incoming/image";  // and tries an opened one here first
static const char* const Reason = "/tmp/image-drive.txt";  // why the last one was refused
static bool MappedAtStart;

// The image kept in ImageDir: its one file besides a journal of a save cut short; "" for none.
static std::string kept_image() {
  DIR* d = opendir(ImageDir);
  if (!d) return "";
  std::string found;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name, path = std::string(ImageDir) + "/" + name;
    struct stat st;
    const std::string journal = ".mikeron-journal";
    bool is_journal = name.size() > journal.size() &&
                      name.compare(name.size() - journal.size(), journal.size(), journal) == 0;
    if (!is_journal && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found = path;
  }
  closedir(d);
  return found;
}

// Maps B: to the kept image; the reason without the option's words when it is refused.
static int map_kept(std::string* err) {
  std::string path = kept_image();
  if (path.empty()) {
    *err = "no image is kept";
    return -1;
  }
  if (dos_map_drive('B', path, err) == 0) return 0;
  size_t at = err->find(path + ": ");
  if (at != std::string::npos) err->erase(0, at + path.size() + 2);
  return -1;
}

static void tell(const std::string& why) {
  if (std::FILE* f = std::fopen(Reason, "w")) {
    std::fputs(why.c_str(), f);
    std::fclose(f);
  }
}

void fe_web_map_image_drive() {
  std::string err;
  if (kept_image().empty()) return;
  MappedAtStart = map_kept(&err) == 0;
  if (!MappedAtStart) std::fprintf(stderr, "mikeron: drive B: %s\n", err.c_str());
}

// The page's calls (web/image_drive.js), made between two polls of the program.
// Whether the image opened into Incoming mounts: 0, or -1 with the reason in Reason.
extern "C" EMSCRIPTEN_KEEPALIVE int fe_web_image_check() {
  std::string err;
  int volume = img_mount(Incoming, &err);
  if (volume < 0) {
    tell(err);
    return -1;
  }
  img_unmount(volume);
  return 0;
}

// Once the page has kept a new image in ImageDir: 0 when B: is that image now, 1 when B: comes
// only at the next start (the program learns its drives at start), -1 when it is refused.
extern "C" EMSCRIPTEN_KEEPALIVE int fe_web_image_drive() {
  if (!MappedAtStart) return 1;
  std::string err;
  if (map_kept(&err) == 0) return 0;
  tell(err);
  return -1;
}
