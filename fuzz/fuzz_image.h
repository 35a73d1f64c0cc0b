// SPDX-License-Identifier: MIT
// What every fuzz target of the image service checks, given the bytes of an image file: the
// mount never crashes or hangs; a volume that mounts lists and reads every file it shows; a
// save into it either leaves the image byte for byte as it was or gives a volume that mounts
// again and reads the new file back.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/img.h"

namespace fuzz_image {

inline void fail(const char* what, int line) {
  std::fprintf(stderr, "fuzz_image.h:%d: check failed: %s\n", line, what);
  std::abort();
}
#define fuzz_check(ok) ((ok) ? (void)0 : fuzz_image::fail(#ok, __LINE__))

inline std::string image_path() {
  static std::string path;
  if (path.empty()) {
    char templ[] = "/dev/shm/mikeron-fuzz-XXXXXX";
    char* dir = mkdtemp(templ);
    if (!dir) std::abort();
    path = std::string(dir) + "/IMAGE";
    static std::string keep = dir;
    std::atexit([] {
      std::remove(path.c_str());
      std::remove((path + ".mikeron-journal").c_str());
      rmdir(keep.c_str());
    });
  }
  return path;
}

inline std::vector<uint8_t> file_bytes(const std::string& path) {
  std::vector<uint8_t> b;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
  }
  return b;
}

// Every directory below dir, to a depth, and every file in them read whole.
inline void walk(int volume, std::vector<std::string> dir, int depth) {
  std::vector<ImgEntry> entries;
  fuzz_check(img_list(volume, dir, &entries) == 0);
  for (const ImgEntry& e : entries) {
    if (e.attr & 0x10) {
      if (depth < 8) {
        dir.push_back(e.name);
        walk(volume, dir, depth + 1);
        dir.pop_back();
      }
      continue;
    }
    int file = img_open(volume, dir, e.name);
    fuzz_check(file >= 0);
    uint8_t buf[4096];
    uint64_t total = 0;
    for (int n; (n = img_read(file, buf, sizeof buf)) > 0;) total += uint64_t(n);
    fuzz_check(total == e.size);
    img_close(file);
  }
}

inline void run(const std::vector<uint8_t>& image) {
  std::string path = image_path();
  std::remove((path + ".mikeron-journal").c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!image.empty()) std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);
  std::string err;
  int volume = img_mount(path, &err);
  if (volume < 0) {
    fuzz_check(!err.empty() && err.find('\n') == std::string::npos);
    return;
  }
  walk(volume, {}, 0);
  std::vector<uint8_t> before = file_bytes(path), set(5000);
  for (size_t i = 0; i < set.size(); i++) set[i] = uint8_t(i * 7 + 3);
  int file = img_create(volume, {}, "FUZZ.FNT");
  bool saved = file >= 0 && img_write(file, set.data(), int(set.size())) == int(set.size()) &&
               img_close(file) == 0;
  img_unmount(volume);
  if (!saved) {
    fuzz_check(file_bytes(path) == before);
    return;
  }
  volume = img_mount(path, &err);
  fuzz_check(volume >= 0);
  walk(volume, {}, 0);
  file = img_open(volume, {}, "FUZZ.FNT");
  fuzz_check(file >= 0);
  std::vector<uint8_t> back(set.size() + 1);
  fuzz_check(img_read(file, back.data(), int(back.size())) == int(set.size()));
  back.pop_back();
  fuzz_check(back == set);
  img_close(file);
  img_unmount(volume);
}

// Little-endian fields for the targets' headers.
inline void put(std::vector<uint8_t>* b, size_t at, uint32_t v, int bytes) {
  if (b->size() < at + size_t(bytes)) b->resize(at + size_t(bytes));
  for (int i = 0; i < bytes; i++) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace fuzz_image
