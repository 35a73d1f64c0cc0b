// SPDX-License-Identifier: MIT
// The rollback journal through which every write into a disk image goes, so that a crash, a
// kill or an I/O error at any moment leaves the image as it was or with the whole change.
//
// Why a journal and not a new copy renamed over the image: a hard-disk image is tens of
// megabytes, which a copy would write for every save of a 6 KB set; and the image keeps its
// inode, so its owner, its links and an emulator's open descriptor all stay good.
//
// A save, under an advisory lock (flock) on the image:
//   1. the journal "IMAGE.mikeron-journal" is created beside the image (never over one) and
//      given the old bytes of every range about to change, with a checksum over all of it;
//   2. fsync of the journal, close, fsync of its directory: the journal is on the disk;
//   3. the new bytes are written into the image, then fsync of the image;
//   4. the journal is removed, then fsync of the directory: the save is done.
// Any failure before 3 removes the journal (the image was not touched). A failure in 3 or 4
// writes the old bytes back and syncs them, then removes the journal; should that fail too, the
// journal stays and the volume takes no more writes.
// At mount (under the lock), a journal found beside the image is the mark of a save cut
// short: whole (its checksum right), its old bytes are written back, the image synced, the
// journal removed and its directory synced; torn (cut short in 1 or 2, before the image was
// touched), it is only removed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "gaiji/crc32.h"
#include "platform/dos_host.h"
#include "platform/img_disk.h"

namespace {

const char Magic[16] = {'m', 'i', 'k', 'e', 'r', 'o', 'n', ' ',
                        'j', 'o', 'u', 'r', 'n', 'a', 'l', '1'};
enum { MAX_JOURNAL = 256 << 20 };

struct Range {
  uint64_t at;  // in the image file
  std::vector<uint8_t> now, before;
};

void put_u32(std::vector<uint8_t>* b, uint32_t v) {
  for (int i = 0; i < 4; i++) b->push_back(uint8_t(v >> (8 * i)));
}
void put_u64(std::vector<uint8_t>* b, uint64_t v) {
  for (int i = 0; i < 8; i++) b->push_back(uint8_t(v >> (8 * i)));
}
uint64_t get_u64(const uint8_t* p) {
  return uint64_t(img_u32(p)) | uint64_t(img_u32(p + 4)) << 32;
}

std::string dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
std::string base_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool write_all(int fd, const uint8_t* p, size_t bytes) {
  while (bytes > 0) {
    ssize_t n = dos_host_write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= size_t(n);
  }
  return true;
}

bool pwrite_all(int fd, const uint8_t* p, size_t bytes, uint64_t at, bool counted) {
  while (bytes > 0) {
    ssize_t n =
        counted ? dos_host_pwrite(fd, p, bytes, off_t(at)) : pwrite(fd, p, bytes, off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= size_t(n);
    at += uint64_t(n);
  }
  return true;
}

// The journal's bytes: the magic, the image's size, the ranges with their old bytes, and the
// checksum of all that.
std::vector<uint8_t> journal_bytes(const std::vector<Range>& ranges, uint64_t image_size) {
  std::vector<uint8_t> b(Magic, Magic + 16);
  put_u64(&b, image_size);
  put_u32(&b, uint32_t(ranges.size()));
  for (const Range& r : ranges) {
    put_u64(&b, r.at);
    put_u32(&b, uint32_t(r.before.size()));
    b.insert(b.end(), r.before.begin(), r.before.end());
  }
  put_u32(&b, crc32_of(b.data(), b.size()));
  return b;
}

// The ranges of a whole journal, or false for a torn or foreign one.
bool parse_journal(const std::vector<uint8_t>& b, uint64_t image_size, std::vector<Range>* out) {
  if (b.size() < 32 || std::memcmp(b.data(), Magic, 16) != 0) return false;
  if (img_u32(&b[b.size() - 4]) != crc32_of(b.data(), b.size() - 4)) return false;
  if (get_u64(&b[16]) != image_size) return false;
  uint32_t count = img_u32(&b[24]);
  size_t at = 28, end = b.size() - 4;
  for (uint32_t i = 0; i < count; i++) {
    if (end - at < 12) return false;
    Range r;
    r.at = get_u64(&b[at]);
    uint32_t n = img_u32(&b[at + 8]);
    at += 12;
    if (end - at < n || r.at > image_size || n > image_size - r.at) return false;
    r.before.assign(b.begin() + long(at), b.begin() + long(at + n));
    at += n;
    out->push_back(std::move(r));
  }
  return at == end;
}

// Writes the old bytes back and syncs them: the image as it was before the save.
bool undo(int fd, const std::vector<Range>& ranges) {
  for (const Range& r : ranges)
    if (!pwrite_all(fd, r.before.data(), r.before.size(), r.at, false)) return false;
  return fsync(fd) == 0;
}

// The directory of the journal, open for the fsyncs that make its coming and going durable.
int open_dir(const std::string& journal) {
  return open(dir_of(journal).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

int img_journal_commit(ImgVolume* v, const std::vector<ImgChange>& changes) {
  if (v->stuck || v->host_read_only || v->disk.protect) return -1;
  std::vector<Range> ranges;
  for (const ImgChange& c : changes) {
    std::vector<ImgPiece> pieces;
    if (img_disk_pieces(v->disk, v->start + c.offset, c.bytes.size(), &pieces) != 0) return -1;
    size_t done = 0;
    for (const ImgPiece& p : pieces) {
      Range r{p.file_offset,
              {c.bytes.begin() + long(done), c.bytes.begin() + long(done + p.bytes)},
              std::vector<uint8_t>(p.bytes)};
      if (!img_pread(v->disk.fd, r.before.data(), p.bytes, p.file_offset)) return -1;
      done += p.bytes;
      ranges.push_back(std::move(r));
    }
  }
  int fd = v->disk.fd;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return -1;  // another program writes the image now
  int dir = open_dir(v->journal);
  std::string name = base_of(v->journal);
  bool ok = false;
  if (dir >= 0) {
    // 1 and 2: the journal, whole and durable, before the image is touched.
    std::vector<uint8_t> bytes = journal_bytes(ranges, v->disk.file_size);
    int jfd = dos_host_create(dir, name.c_str(), 0600);
    if (jfd >= 0) {
      bool written = write_all(jfd, bytes.data(), bytes.size()) && dos_host_fsync(jfd) == 0;
      written = dos_host_close(jfd) == 0 && written;
      if (written && dos_host_fsync(dir) == 0) {
        // 3 and 4: the image, then the journal's removal.
        bool done = true;
        for (const Range& r : ranges)
          if (done && !pwrite_all(fd, r.now.data(), r.now.size(), r.at, true)) done = false;
        done = done && dos_host_fsync(fd) == 0;
        bool removed = done && dos_host_unlink(dir, name.c_str()) == 0;
        if (removed && dos_host_fsync(dir) == 0) {
          ok = true;
        } else if (!undo(fd, ranges)) {
          v->stuck = true;  // the journal (if it is still there) undoes the save at next mount
        } else if (!removed) {
          if (unlinkat(dir, name.c_str(), 0) != 0 || fsync(dir) != 0) v->stuck = true;
        }
      } else {
        unlinkat(dir, name.c_str(), 0);
      }
    }
    close(dir);
  }
  flock(fd, LOCK_UN);
  return ok ? 0 : -1;
}

int img_journal_recover(ImgVolume* v, std::string* err) {
  struct stat st;
  if (lstat(v->journal.c_str(), &st) != 0) return 0;  // no save was cut short
  if (!S_ISREG(st.st_mode) || st.st_size > MAX_JOURNAL) {
    *err = v->journal + " is in the way of the image's journal";
    return -1;
  }
  if (v->host_read_only) {
    *err =
        "a save into the image was cut short and its journal lies beside it, but the image "
        "cannot be written to undo it";
    return -1;
  }
  int fd = v->disk.fd;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *err = "another program is writing the image";
    return -1;
  }
  // Looked at again under the lock: a save of another run may just have ended.
  int jfd = open(v->journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  int result = 0;
  if (jfd >= 0) {
    std::vector<uint8_t> bytes;
    if (fstat(jfd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MAX_JOURNAL) {
      bytes.resize(size_t(st.st_size));
      if (!img_pread(jfd, bytes.data(), bytes.size(), 0)) bytes.clear();
    }
    close(jfd);
    std::vector<Range> ranges;
    bool whole = parse_journal(bytes, v->disk.file_size, &ranges);
    int dir = open_dir(v->journal);
    if (whole && !undo(fd, ranges)) {
      *err = "cannot undo the save that was cut short (its journal lies beside the image)";
      result = -1;
    } else if (unlink(v->journal.c_str()) != 0 || dir < 0 || fsync(dir) != 0) {
      *err = "cannot remove the journal " + v->journal;
      result = -1;
    }
    if (dir >= 0) close(dir);
  }
  flock(fd, LOCK_UN);
  return result;
}
