// SPDX-License-Identifier: MIT
// The host calls by which a save can fail, with the test-only fault that makes one of them fail.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_host.h"

int DosFailCall;
bool DosFailKills;

// True (with errno set as for an I/O error) when this call is the one to fail.
static bool fault() {
  if (DosFailCall <= 0 || --DosFailCall > 0) return false;
  if (DosFailKills) raise(SIGKILL);
  errno = EIO;
  return true;
}

int dos_host_create(int dirfd, const char* name, mode_t mode) {
  if (fault()) return -1;
  return openat(dirfd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

ssize_t dos_host_write(int fd, const void* buffer, size_t bytes) {
  if (fault()) return -1;
  return write(fd, buffer, bytes);
}

int dos_host_fsync(int fd) {
  if (fault()) return -1;
  return fsync(fd);
}

int dos_host_close(int fd) {
  bool fail = fault();
  int r = close(fd);
  if (fail) errno = EIO;
  return fail ? -1 : r;
}

int dos_host_rename(int dirfd, const char* from, const char* to, unsigned flags) {
  if (fault()) return -1;
  return renameat2(dirfd, from, dirfd, to, flags);
}

ssize_t dos_host_pwrite(int fd, const void* buffer, size_t bytes, off_t offset) {
  if (fault()) return -1;
  return pwrite(fd, buffer, bytes, offset);
}

int dos_host_unlink(int dirfd, const char* name) {
  if (fault()) return -1;
  return unlinkat(dirfd, name, 0);
}
