// SPDX-License-Identifier: MIT
// The ROM built from the fonts kept in a cache file, so that later starts skip the build.
//
// The file: a header (magic, format, key length, payload length, CRC-32 of key and payload), the
// key, then the tables CgFull, CgHalf and CgAnk as they are in memory. The key names everything
// the build reads: the font files (path, size, modification time, inode, device), the program
// itself (any new build may build the ROM differently) and the libraries' versions. A file whose
// key, size or checksum differs is never used; the ROM is built again and the file replaced.
#include <fcntl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gnu/libc-version.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gaiji/atomic_file.h"
#include "platform/cg.h"
#include "platform/cg_tables.h"
#include "platform/xdg_dirs.h"

enum : uint32_t {
  CACHE_MAGIC = 0x4743524Du,  // "MRCG"
  CACHE_FORMAT = 1,
  HEADER_WORDS = 5,
  PAYLOAD_BYTES = sizeof CgFull + sizeof CgHalf + sizeof CgAnk,
  MAX_KEY_BYTES = 1 << 16,
};

std::string cg_rom_cache_path() {
  std::string dir = xdg_dir("XDG_CACHE_HOME", ".cache");
  return dir.empty() ? dir : dir + "/mikeron/cg-rom";
}

static void add_identity(std::string* key, const char* what, const struct stat& st) {
  char line[160];
  std::snprintf(line, sizeof line, " %s %lld %lld.%09ld %llu %llu\n", what,
                static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                st.st_mtim.tv_nsec, static_cast<unsigned long long>(st.st_ino),
                static_cast<unsigned long long>(st.st_dev));
  *key += line;
}

// The key of a build from the fonts as they are now; empty when a font file is missing (the
// build then reports it).
static std::string cache_key() {
  char line[128];
  std::snprintf(line, sizeof line, "mikeron cg-rom %u freetype %d.%d.%d glibc %s\n", CACHE_FORMAT,
                FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH, gnu_get_libc_version());
  std::string key = line;
  struct stat st;
  if (stat("/proc/self/exe", &st) != 0) return std::string();
  add_identity(&key, "program", st);
  for (const CgRomFont& f : cg_rom_font_files()) {
    if (stat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    key += f.path;
    add_identity(&key, "", st);
  }
  return key.size() < MAX_KEY_BYTES ? key : std::string();
}

static uint32_t checksum(const std::string& key) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, reinterpret_cast<const Bytef*>(key.data()), key.size());
  crc = crc32_z(crc, &CgFull[0][0][0], sizeof CgFull);
  crc = crc32_z(crc, &CgHalf[0][0][0], sizeof CgHalf);
  crc = crc32_z(crc, &CgAnk[0][0], sizeof CgAnk);
  return uint32_t(crc);
}

// Reads the tables straight from the file in one call; false, with the tables in any state,
// unless every check passes.
static bool cache_load(const std::string& path, const std::string& key) {
  // Not blocking at the open, so that a FIFO in the cache's place is refused, not waited on.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  size_t want = HEADER_WORDS * 4 + key.size() + PAYLOAD_BYTES;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != want) {
    close(fd);
    return false;
  }
  uint32_t header[HEADER_WORDS];
  std::string stored(key.size(), '\0');
  struct iovec io[] = {{header, sizeof header},
                       {stored.data(), stored.size()},
                       {CgFull, sizeof CgFull},
                       {CgHalf, sizeof CgHalf},
                       {CgAnk, sizeof CgAnk}};
  ssize_t got = preadv(fd, io, 5, 0);
  close(fd);
  return got == ssize_t(want) && header[0] == CACHE_MAGIC && header[1] == CACHE_FORMAT &&
         header[2] == key.size() && header[3] == PAYLOAD_BYTES && stored == key &&
         header[4] == checksum(key);
}

static void make_dirs(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
}

// Writes the tables whole through the atomic writer, so that a reader sees the old file or
// the new one, never half of one, and a write cut short by a kill is cleared at the next. A
// cache that cannot be written costs only the next start's build.
static void cache_save(const std::string& path, const std::string& key) {
  make_dirs(path);
  remove_stale_temporaries(path.c_str());
  uint32_t header[HEADER_WORDS] = {CACHE_MAGIC, CACHE_FORMAT, uint32_t(key.size()), PAYLOAD_BYTES,
                                   checksum(key)};
  std::string file(reinterpret_cast<const char*>(header), sizeof header);
  file += key;
  file.append(reinterpret_cast<const char*>(CgFull), sizeof CgFull);
  file.append(reinterpret_cast<const char*>(CgHalf), sizeof CgHalf);
  file.append(reinterpret_cast<const char*>(CgAnk), sizeof CgAnk);
  std::string err;
  write_file_atomic(path.c_str(), file.data(), file.size(), &err);
}

int cg_rom_from_fonts_cached(const std::string& cache, std::string* err) {
  std::string key = cache.empty() ? std::string() : cache_key();
  if (key.empty()) return cg_rom_from_fonts(err);
  if (cache_load(cache, key)) return 0;
  if (cg_rom_from_fonts(err) != 0) return -1;
  cache_save(cache, key);
  return 0;
}
