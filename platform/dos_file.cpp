// SPDX-License-Identifier: MIT
// File handles of the machine: open, create, read, write, close, rename and delete. Reads and
// writes go through a buffer per handle, as DOS's own buffers did, and are written through
// at close.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/dos.h"
#include "platform/dos_host.h"
#include "platform/img.h"

enum { HANDLE_COUNT = 16, FIRST_HANDLE = 5 };  // 0-4 are DOS's own standard handles
enum { BUFFER_BYTES = 32768 };

// A created file is written as a hidden new file beside its target (a name no DOS name can
// take) and takes the target's place only at a close after which every byte is on disk.
struct DosHandle {
  bool used;
  int image;  // a file of an image drive (img.h), which holds it all; 0 for a host file
  int fd;
  bool writing;
  bool failed;       // a write failed: close drops the new file
  int dir;           // writing: the directory of the target, where the new file lies
  bool replaces;     // writing: the target exists and is exchanged for the new file
  char target[256];  // writing: the target's host name
  char temp[280];    // writing: the new file's host name
  int start, end;    // the bytes of buffer still to read, or (writing) written so far
  uint8_t buffer[BUFFER_BYTES];
};
static DosHandle Handles[HANDLE_COUNT];

// Gives a handle back, dropping a new file that never took its target's place (the hidden name
// is cleared once nothing of ours is left under it, or once it must be kept).
static void release(DosHandle* h) {
  if (h->fd >= 0) close(h->fd);
  if (h->writing) {
    if (h->temp[0]) unlinkat(h->dir, h->temp, 0);
    close(h->dir);
  }
  if (h->image > 0) img_close(h->image);  // dropped unless a close put it in place
  h->used = false;
  h->image = 0;
  h->fd = -1;
  h->writing = false;
}

void dos_files_power_on() {
  for (DosHandle& h : Handles)
    if (h.used) release(&h);
}

static int free_slot() {
  for (int i = 0; i < HANDLE_COUNT; i++)
    if (!Handles[i].used) return i;
  return -1;
}

// A handle over a file of an image drive.
static int image_handle(int slot, int file) {
  if (slot < 0 || file < 0) return -1;
  DosHandle& h = Handles[slot];
  h.used = true;
  h.image = file;
  h.fd = -1;
  h.writing = false;  // the image service keeps what is written; nothing of the host's here
  return FIRST_HANDLE + slot;
}

static DosHandle* handle_of(int handle) {
  int i = handle - FIRST_HANDLE;
  if (i < 0 || i >= HANDLE_COUNT || !Handles[i].used) return nullptr;
  return &Handles[i];
}

static bool read_only(const struct stat& st) {
  // The permission bits, not the host's verdict: the superuser may write anything, DOS may not
  // write a file whose read-only attribute is set.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int dos_open(const char* path) {
  int slot = free_slot();
  if (dos_image_path(path)) return image_handle(slot, slot < 0 ? -1 : dos_image_open(path));
  DosHostFile f;
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused as no file just below.
  int fd = slot < 0 ? -1 : dos_host_open(path, O_RDONLY | O_NONBLOCK, &f);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, 0);  // blocking again, should the host ever honour it for a file
  DosHandle& h = Handles[slot];
  h.used = true;
  h.image = 0;
  h.fd = fd;
  h.writing = false;
  h.failed = false;
  h.start = h.end = 0;
  return FIRST_HANDLE + slot;
}

// Where a create writes: a name that is a link inside the drive is followed, so that the file
// it leads to is replaced in its own directory and the link stays. dir and name are moved on
// to that file; st is its status. -1 when the link leads out, nowhere, or changes meanwhile.
static int follow_link(DosHostFile* f, struct stat* st) {
  int fd = dos_open_beneath(f->dir, f->name, O_PATH);
  if (fd < 0) return -1;
  bool ok = fstat(fd, st) == 0;
  close(fd);
  const DosDrive& d = DosDrives[f->drive];
  char real[PATH_MAX];
  std::string rel = dos_host_join(f->dir.rel, f->name);
  if (!ok || !realpath(dos_host_join(d.host, rel).c_str(), real)) return -1;
  std::string below = real;
  if (below.size() <= d.host.size() || !dos_host_inside(f->drive, below)) return -1;
  below.erase(0, d.host.size() + (d.host == "/" ? 0 : 1));
  size_t slash = below.rfind('/');
  if (dos_host_dir(f->drive, {}, &f->dir) != 0) return -1;
  if (slash != std::string::npos) {
    int dir = dos_open_beneath(f->dir, below.substr(0, slash), O_PATH | O_DIRECTORY);
    if (dir < 0) return -1;
    f->dir.take(dir, true);
    f->dir.rel = below.substr(0, slash);
  }
  f->name = below.substr(slash + 1);
  // The file found there must be the one the link led to, and no link itself.
  struct stat here;
  if (fstatat(f->dir.fd, f->name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  return S_ISREG(here.st_mode) && here.st_dev == st->st_dev && here.st_ino == st->st_ino ? 0 : -1;
}

enum { TEMP_LETTERS = 6, STALE_SECONDS = 60 };

// Whether entry is a hidden new file of name as create_temp names them.
static bool temp_of(const std::string& entry, const std::string& name) {
  std::string head = "." + name + ".tmp-";
  if (entry.size() != head.size() + TEMP_LETTERS || entry.compare(0, head.size(), head) != 0)
    return false;
  for (size_t i = head.size(); i < entry.size(); i++)
    if (!std::isalnum(uint8_t(entry[i]))) return false;
  return true;
}

// Removes the hidden new files of name that a save cut short (the program killed in the
// middle) left in dir: ours, ordinary files, and older than any save still under way.
static void remove_stale_temps(int dir, const std::string& name) {
  int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) close(fd);
    return;
  }
  time_t now = time(nullptr);
  while (struct dirent* e = readdir(d)) {
    struct stat st;
    if (!temp_of(e->d_name, name) || fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime < now - STALE_SECONDS)
      unlinkat(dir, e->d_name, 0);
  }
  closedir(d);
}

// A new hidden file in dir beside name: ".NAME.tmp-XXXXXX", never an existing one.
static int create_temp(int dir, const std::string& name, mode_t mode, char* temp, size_t size) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int tries = 0; tries < 100; tries++) {
    uint8_t r[TEMP_LETTERS];
    if (getrandom(r, sizeof r, 0) != sizeof r) return -1;
    char tail[TEMP_LETTERS + 1];
    for (int i = 0; i < TEMP_LETTERS; i++) tail[i] = letters[r[i] % 62];
    tail[TEMP_LETTERS] = 0;
    snprintf(temp, size, ".%s.tmp-%s", name.c_str(), tail);
    int fd = dos_host_create(dir, temp, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int dos_create(const char* path) {
  int slot = free_slot();
  if (dos_image_path(path)) return image_handle(slot, slot < 0 ? -1 : dos_image_create(path));
  DosHostFile f;
  if (slot < 0 || dos_host_file(path, true, &f) != 0 || f.name.size() > 255) return -1;
  struct stat st;
  if (f.exists) {
    if (fstatat(f.dir.fd, f.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (S_ISLNK(st.st_mode) && follow_link(&f, &st) != 0) return -1;
    // A directory, a device or a pipe is nothing to write; a read-only file is refused as
    // DOS refuses it.
    if (!S_ISREG(st.st_mode) || read_only(st)) return -1;
  }
  DosHandle& h = Handles[slot];
  // Open for the fsync that makes the new name durable.
  int dir = openat(f.dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  remove_stale_temps(dir, f.name);
  // A new file gets the mode the umask gives; a replacement keeps the old file's owner and
  // mode (chown first: it clears the set-id bits).
  int fd = create_temp(dir, f.name, f.exists ? 0600 : 0666, h.temp, sizeof h.temp);
  if (fd >= 0 && f.exists) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not ours to give away; the file stays the writer's.
    }
    if (fchmod(fd, st.st_mode & 07777) != 0) {
      unlinkat(dir, h.temp, 0);
      close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    close(dir);
    return -1;
  }
  h.used = true;
  h.image = 0;
  h.fd = fd;
  h.writing = true;
  h.failed = false;
  h.dir = dir;
  h.replaces = f.exists;
  std::memcpy(h.target, f.name.c_str(), f.name.size() + 1);
  h.start = h.end = 0;
  return FIRST_HANDLE + slot;
}

int dos_read(int handle, void* buffer, int bytes) {
  DosHandle* h = handle_of(handle);
  if (h && h->image > 0) return bytes > 0 && !buffer ? -1 : img_read(h->image, buffer, bytes);
  if (!h || h->writing || bytes < 0 || (bytes > 0 && !buffer)) return -1;
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < bytes) {
    if (h->start == h->end) {
      // A read as large as the buffer goes straight to the caller.
      bool direct = bytes - done >= BUFFER_BYTES;
      char* into = direct ? out + done : reinterpret_cast<char*>(h->buffer);
      ssize_t n = read(h->fd, into, direct ? size_t(bytes - done) : size_t(BUFFER_BYTES));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      if (direct) {
        done += int(n);
        continue;
      }
      h->start = 0;
      h->end = int(n);
    }
    int n = h->end - h->start < bytes - done ? h->end - h->start : bytes - done;
    std::memcpy(out + done, h->buffer + h->start, size_t(n));
    h->start += n;
    done += n;
  }
  return done;
}

// Writes the buffer through to the host; false (and the handle failed) when it cannot.
static bool flush(DosHandle* h) {
  int done = 0;
  while (done < h->end) {
    ssize_t n = dos_host_write(h->fd, h->buffer + done, size_t(h->end - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      h->failed = true;
      return false;
    }
    done += int(n);
  }
  h->end = 0;
  return true;
}

int dos_write(int handle, const void* buffer, int bytes) {
  DosHandle* h = handle_of(handle);
  if (h && h->image > 0) return bytes > 0 && !buffer ? -1 : img_write(h->image, buffer, bytes);
  if (!h || !h->writing || h->failed || bytes < 0 || (bytes > 0 && !buffer)) return -1;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  int done = 0;
  while (done < bytes) {
    if (h->end == BUFFER_BYTES && !flush(h)) return -1;
    int n = BUFFER_BYTES - h->end < bytes - done ? BUFFER_BYTES - h->end : bytes - done;
    std::memcpy(h->buffer + h->end, in + done, size_t(n));
    h->end += n;
    done += n;
  }
  return done;
}

// The new file takes the target's place. An existing target is exchanged for it, so that the
// old file is still at hand under the hidden name until the directory is on disk; should that
// fail, the two are exchanged back. Where the host cannot exchange, a plain rename replaces.
static bool put_in_place(DosHandle* h) {
  unsigned how = h->replaces ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (dos_host_rename(h->dir, h->temp, h->target, how) != 0) {
    if (errno != EINVAL || dos_host_rename(h->dir, h->temp, h->target, 0) != 0) return false;
    how = 0;  // done, and no way back
  }
  if (dos_host_fsync(h->dir) != 0) {
    // Back as it was: the old file (or none) under the target's name, the new one hidden to
    // be dropped. Should even that fail, the hidden file stays, holding the old set.
    if (how == 0 || dos_host_rename(h->dir, h->target, h->temp, how & RENAME_EXCHANGE) != 0)
      h->temp[0] = 0;
    return false;
  }
  // The hidden name holds the old file now (or nothing).
  if (how == RENAME_EXCHANGE) unlinkat(h->dir, h->temp, 0);
  h->temp[0] = 0;
  return true;
}

int dos_close(int handle) {
  DosHandle* h = handle_of(handle);
  if (!h) return -1;
  if (h->image > 0) {
    int r = img_close(h->image);
    h->image = 0;
    release(h);
    return r;
  }
  if (!h->writing) {
    int r = close(h->fd);
    h->fd = -1;
    release(h);
    return r == 0 ? 0 : -1;
  }
  // A write error that the host reports late (a full disk, an I/O error) shows at the fsync.
  bool ok = !h->failed && flush(h) && dos_host_fsync(h->fd) == 0;
  ok = dos_host_close(h->fd) == 0 && ok;
  h->fd = -1;
  ok = ok && put_in_place(h);
  release(h);
  return ok ? 0 : -1;
}

int dos_rename(const char* from, const char* to) {
  // The program renames nothing; a file inside an image is not renamed.
  if (dos_image_path(from) || dos_image_path(to)) return -1;
  DosHostFile a, b;
  if (dos_host_file(from, false, &a) != 0 || dos_host_file(to, true, &b) != 0) return -1;
  if (a.drive != b.drive) return -1;  // DOS renames within one drive only
  // Both names must stay inside the drive; a directory or a read-only file is not replaced.
  int fd = dos_open_beneath(a.dir, a.name, O_PATH);
  if (fd < 0) return -1;
  close(fd);
  if (b.exists) {
    struct stat st;
    fd = dos_open_beneath(b.dir, b.name, O_PATH);
    if (fd < 0) return -1;
    bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && !read_only(st);
    close(fd);
    if (!ok) return -1;
  }
  // The host rename replaces an existing target at once: no moment without either file.
  return renameat(a.dir.fd, a.name.c_str(), b.dir.fd, b.name.c_str()) == 0 ? 0 : -1;
}

int dos_delete(const char* path) {
  if (dos_image_path(path)) return dos_image_delete(path);
  DosHostFile f;
  struct stat st;
  if (dos_host_file(path, false, &f) != 0) return -1;
  int fd = dos_open_beneath(f.dir, f.name, O_PATH);
  if (fd < 0) return -1;
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && !read_only(st);
  close(fd);
  return ok && unlinkat(f.dir.fd, f.name.c_str(), 0) == 0 ? 0 : -1;
}
