// SPDX-License-Identifier: MIT
// getrandom, renameat2 and openat2 over the browser's file system. The page's storage is its own:
// no other process works in it and the program makes no links, so what the kernel guarantees
// natively holds here by a look before the act.
#include "web/compat/host_compat.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The browser's random source, 256 bytes at a time.
ssize_t getrandom(void* buffer, size_t size, unsigned) {
  auto* p = static_cast<unsigned char*>(buffer);
  for (size_t done = 0; done < size;) {
    size_t n = size - done < 256 ? size - done : 256;
    if (getentropy(p + done, n) != 0) return -1;
    done += n;
  }
  return ssize_t(size);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (flags & RENAME_EXCHANGE) {  // callers take a plain rename instead
    errno = EINVAL;
    return -1;
  }
  struct stat st;
  if ((flags & RENAME_NOREPLACE) && fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return renameat(from_dir, from, to_dir, to);
}

// Beneath the directory: no absolute name and no ".." step.
static bool beneath(const char* path) {
  if (path[0] == '/') return false;
  for (const char* p = path; *p;) {
    const char* end = std::strchr(p, '/');
    size_t n = end ? size_t(end - p) : std::strlen(p);
    if (n == 2 && p[0] == '.' && p[1] == '.') return false;
    p += n + (end ? 1 : 0);
  }
  return true;
}

long syscall(long number, ...) {
  if (number != SYS_openat2) {
    errno = ENOSYS;
    return -1;
  }
  va_list ap;
  va_start(ap, number);
  int dir = va_arg(ap, int);
  const char* path = va_arg(ap, const char*);
  const open_how* how = va_arg(ap, const open_how*);
  va_end(ap);
  if ((how->resolve & RESOLVE_BENEATH) && !beneath(path)) {
    errno = EXDEV;
    return -1;
  }
  return openat(dir, path, int(how->flags), mode_t(how->mode));
}
