// File handles of the machine: open, create, read, write, close, rename and delete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos.h"
#include "platform/dos_host.h"

enum { HANDLE_COUNT = 16, FIRST_HANDLE = 5 };  // 0-4 are DOS's own standard handles

struct DosHandle {
  bool used;
  int fd;
  bool writing;
};
static DosHandle Handles[HANDLE_COUNT];

void dos_files_power_on() {
  for (DosHandle& h : Handles) {
    if (h.used) close(h.fd);
    h = DosHandle{};
  }
}

static int free_slot() {
  for (int i = 0; i < HANDLE_COUNT; i++)
    if (!Handles[i].used) return i;
  return -1;
}

static DosHandle* handle_of(int handle) {
  int i = handle - FIRST_HANDLE;
  if (i < 0 || i >= HANDLE_COUNT || !Handles[i].used) return nullptr;
  return &Handles[i];
}

// Takes fd into the table when it is an ordinary file; closes it otherwise.
static int take_handle(int slot, int fd, bool writing) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // O_NONBLOCK only kept a FIFO from blocking the open; ordinary files ignore it.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Handles[slot] = DosHandle{true, fd, writing};
  return FIRST_HANDLE + slot;
}

int dos_open(const char* path) {
  int slot = free_slot();
  DosHostFile f;
  if (slot < 0 || dos_host_file(path, false, &f) != 0) return -1;
  int fd = open(f.real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  return take_handle(slot, fd, false);
}

int dos_create(const char* path) {
  int slot = free_slot();
  DosHostFile f;
  if (slot < 0 || dos_host_file(path, true, &f) != 0) return -1;
  struct stat st;
  if (f.exists && (stat(f.real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return -1;
  // An existing name is opened by its checked canonical path, a new one without following a
  // symbolic link that might have appeared in the meantime.
  const std::string& target = f.exists ? f.real : f.entry;
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  return take_handle(slot, fd, true);
}

int dos_read(int handle, void* buffer, int bytes) {
  DosHandle* h = handle_of(handle);
  if (!h || bytes < 0 || (bytes > 0 && !buffer)) return -1;
  int done = 0;
  while (done < bytes) {
    ssize_t n = read(h->fd, static_cast<char*>(buffer) + done, size_t(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += int(n);
  }
  return done;
}

int dos_write(int handle, const void* buffer, int bytes) {
  DosHandle* h = handle_of(handle);
  if (!h || !h->writing || bytes < 0 || (bytes > 0 && !buffer)) return -1;
  int done = 0;
  while (done < bytes) {
    ssize_t n = write(h->fd, static_cast<const char*>(buffer) + done, size_t(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += int(n);
  }
  return done;
}

int dos_close(int handle) {
  DosHandle* h = handle_of(handle);
  if (!h) return -1;
  int result = 0;
  // A write error that the host reports late (a full disk, an I/O error) shows here.
  if (h->writing && fsync(h->fd) != 0 && errno != EINVAL) result = -1;
  if (close(h->fd) != 0) result = -1;
  *h = DosHandle{};
  return result;
}

int dos_rename(const char* from, const char* to) {
  DosHostFile a, b;
  if (dos_host_file(from, false, &a) != 0 || dos_host_file(to, true, &b) != 0) return -1;
  if (a.drive != b.drive) return -1;  // DOS renames within one drive only
  struct stat st;
  if (b.exists && (lstat(b.entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode))) return -1;
  // The host rename replaces an existing target at once: no moment without either file.
  return std::rename(a.entry.c_str(), b.entry.c_str()) == 0 ? 0 : -1;
}

int dos_delete(const char* path) {
  DosHostFile f;
  struct stat st;
  if (dos_host_file(path, false, &f) != 0) return -1;
  if (lstat(f.entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return unlink(f.entry.c_str()) == 0 ? 0 : -1;
}
