// SPDX-License-Identifier: MIT
// Host names opened beneath a drive's root: the kernel resolves every step, links included,
// and refuses any that leaves the drive, so no check can be outrun between looking and using.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_host.h"

DosHostDir::~DosHostDir() {
  if (owned && fd >= 0) close(fd);
}

void DosHostDir::take(int descriptor, bool own) {
  if (owned && fd >= 0) close(fd);
  fd = descriptor;
  owned = own;
}

// openat2 (Linux 5.6 and later), called directly where the C library has no wrapper for it.
static int openat2_beneath(int dirfd, const char* path, int flags, mode_t mode) {
  struct open_how how {};
  how.flags = uint64_t(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // EAGAIN: a rename elsewhere ran during a ".." step, and the kernel could not be sure that
  // the step stayed beneath; looking again settles it.
  for (int tries = 0; tries < 64; tries++) {
    long fd = syscall(SYS_openat2, dirfd, path, &how, sizeof how);
    if (fd >= 0) return int(fd);
    if (errno != EAGAIN && errno != EINTR) return -1;
  }
  return -1;
}

// The drive's directory as its path names it now. A directory deleted and made again, or a
// file system mounted over it, while the machine runs takes the next name; the path is opened
// only if no link lies on it, so it can never be turned into a way out. Otherwise the directory
// held open since the mapping answers, as it does when the path is gone.
static int drive_root(int drive) {
  DosDrive& d = DosDrives[drive];
  struct open_how how {};
  how.flags = uint64_t(O_PATH | O_DIRECTORY | O_CLOEXEC);
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  long fd = syscall(SYS_openat2, AT_FDCWD, d.host.c_str(), &how, sizeof how);
  if (fd < 0) return d.root;
  struct stat now, held;
  if (fstat(int(fd), &now) == 0 && fstat(d.root, &held) == 0 &&
      (now.st_dev != held.st_dev || now.st_ino != held.st_ino)) {
    close(d.root);
    d.root = int(fd);
  } else {
    close(int(fd));
  }
  return d.root;
}

bool dos_beneath_available(int dirfd) {
  int fd = openat2_beneath(dirfd, ".", O_PATH | O_DIRECTORY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0 || (errno != ENOSYS && errno != EPERM);
}

int dos_open_beneath(const DosHostDir& dir, const std::string& name, int flags, mode_t mode) {
  int fd = openat2_beneath(dir.fd, name.c_str(), flags, mode);
  if (fd >= 0 || errno != EXDEV) return fd;
  // A link that climbs out of its own directory: looked up again from the drive's root,
  // beneath which the kernel still holds it.
  const DosDrive& d = DosDrives[dir.drive];
  std::string rel = dos_host_join(dir.rel, name);
  if (!dir.rel.empty()) {
    fd = openat2_beneath(d.root, rel.c_str(), flags, mode);
    if (fd >= 0 || errno != EXDEV) return fd;
  }
  // An absolute link, which the kernel refuses beneath any root even when it points inside.
  // Its target below the root is resolved beneath the root once more: whatever has changed
  // since realpath looked can still not lead out.
  char real[PATH_MAX];
  if (!realpath(dos_host_join(d.host, rel).c_str(), real) || !dos_host_inside(dir.drive, real)) {
    errno = EXDEV;
    return -1;
  }
  size_t skip = d.host.size() + (d.host == "/" ? 0 : 1);
  std::string below = std::string(real).size() > d.host.size() ? std::string(real + skip) : ".";
  return openat2_beneath(d.root, below.c_str(), flags, mode);
}

int dos_find_entry(const DosHostDir& dir, const std::string& upper, std::string* name) {
  // The upper-case spelling comes first in byte order of all the spellings of a name.
  struct stat st;
  if (fstatat(dir.fd, upper.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    *name = upper;
    return 0;
  }
  int fd = openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) close(fd);
    return -1;
  }
  bool found = false;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (dos_upper(n) == upper && (!found || n < *name)) {
      *name = n;
      found = true;
    }
  }
  closedir(d);
  return found ? 0 : -1;
}

int dos_open_entry(const DosHostDir& dir, const std::string& upper, int flags, std::string* name) {
  // Most names are stored as DOS writes them: the upper-case spelling is tried first.
  int fd = dos_open_beneath(dir, upper, flags);
  if (fd >= 0) *name = upper;
  if (fd >= 0 || errno != ENOENT) return fd;
  if (dos_find_entry(dir, upper, name) != 0 || *name == upper) return -1;
  return dos_open_beneath(dir, *name, flags);
}

int dos_host_dir(int drive, const std::vector<std::string>& parts, DosHostDir* dir) {
  if (drive < 0 || drive >= 26 || !DosDrives[drive].mapped) return -1;
  // A copy of its own, so that a root opened again meanwhile never pulls it away.
  int root = fcntl(drive_root(drive), F_DUPFD_CLOEXEC, 0);
  if (root < 0) return -1;
  dir->take(root, true);
  dir->drive = drive;
  dir->rel.clear();
  std::string name;
  for (const std::string& part : parts) {
    int fd = dos_open_entry(*dir, part, O_PATH | O_DIRECTORY, &name);
    if (fd < 0) return -1;
    dir->take(fd, true);
    dir->rel = dos_host_join(dir->rel, name);
  }
  return 0;
}
