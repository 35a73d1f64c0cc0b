// SPDX-License-Identifier: MIT
// A whole file written to a temporary beside it and renamed over it.
#include "gaiji/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "gaiji/kill_points.h"

static bool write_all(int fd, const uint8_t* p, size_t n) {
  if (kill_point_due()) {
    if (write(fd, p, n / 2) < 0) kill_now();  // half a temporary, as a kill leaves it
    kill_now();
  }
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = ENOSPC;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

static int fail(std::string* err, const char* path, int error) {
  *err = std::string("cannot write ") + path + ": " + std::strerror(error);
  return -1;
}

// The temporary is the file's name, ".tmp" and the six characters mkstemp puts for XXXXXX.
static const char TempSuffix[] = ".tmpXXXXXX";

static bool is_temporary_of(const std::string& name, const std::string& base) {
  size_t n = base.size() + 4;
  if (name.size() != n + 6 || name.compare(0, n, base + ".tmp") != 0) return false;
  for (size_t i = n; i < name.size(); i++) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

void (*AtomicFileCreated)(const char* temp);

// Makes the temporary and locks it. Between the two, a clean-up by another run can take it for
// one a kill left: it then holds the temporary to remove it, or has removed it already, and a
// new one is made. A temporary locked and still linked is ours until the rename, as a clean-up
// removes only what it has locked. 0 or an errno.
static int make_temporary(AtomicFile* f) {
  for (int tries = 0; tries < 8; tries++) {
    f->temp = f->path + TempSuffix;
    f->fd = mkstemp(f->temp.data());
    if (f->fd < 0) return errno;
    if (AtomicFileCreated) AtomicFileCreated(f->temp.c_str());
    struct stat st;
    int error = 0;
    if (flock(f->fd, LOCK_EX | LOCK_NB) != 0)
      error = errno == EWOULDBLOCK ? 0 : errno;  // held: the clean-up removes it
    else if (fstat(f->fd, &st) != 0)
      error = errno;
    else if (st.st_nlink > 0)
      return 0;
    if (error) unlink(f->temp.c_str());
    close(f->fd);
    f->fd = -1;
    if (error) return error;
  }
  return EBUSY;
}

int atomic_file_open(const char* path, AtomicFile* f, std::string* err) {
  f->path = path;
  f->error = 0;
  int made = make_temporary(f);
  if (made != 0) return fail(err, path, made);
  struct stat st;
  mode_t mode;
  if (stat(path, &st) == 0) {
    // chown first: it clears the set-id bits that the mode then puts back.
    if (fchown(f->fd, st.st_uid, st.st_gid) != 0) {
      // Not ours to give away; the file stays the writer's.
    }
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(f->fd, mode) != 0) {
    int error = errno;
    atomic_file_abandon(f);
    return fail(err, path, error);
  }
  return 0;
}

void atomic_file_write(AtomicFile* f, const void* data, size_t size) {
  if (f->error == 0 && !write_all(f->fd, static_cast<const uint8_t*>(data), size))
    f->error = errno ? errno : EIO;
}

void atomic_file_abandon(AtomicFile* f) {
  if (f->fd < 0) return;
  unlink(f->temp.c_str());
  close(f->fd);
  f->fd = -1;
}

int atomic_file_commit(AtomicFile* f, std::string* err) {
  int error = f->error;
  if (error == 0 && kill_point_due()) kill_now();
  if (error == 0 && fsync(f->fd) != 0) error = errno;
  if (error == 0 && kill_point_due()) kill_now();
  if (error == 0 && rename(f->temp.c_str(), f->path.c_str()) != 0) error = errno;
  if (error) {
    atomic_file_abandon(f);
    return fail(err, f->path.c_str(), error);
  }
  close(f->fd);  // after the rename, so the lock lasts; the data is on the disk already
  f->fd = -1;
  // Make the rename itself durable.
  if (f->sync_dir) sync_directory(std::filesystem::path(f->path).parent_path().c_str());
  return 0;
}

int write_file_atomic(const char* path, const void* data, size_t size, std::string* err) {
  AtomicFile f;
  if (atomic_file_open(path, &f, err) != 0) return -1;
  atomic_file_write(&f, data, size);
  return atomic_file_commit(&f, err);
}

void remove_stale_temporaries_in(const char* dir, const std::vector<std::string>& names) {
  DIR* d = opendir(dir);
  if (!d) return;
  int dfd = dirfd(d);
  const size_t suffix = sizeof TempSuffix - 1;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() <= suffix) continue;
    std::string base = name.substr(0, name.size() - suffix);
    if (!std::binary_search(names.begin(), names.end(), base) || !is_temporary_of(name, base))
      continue;
    int fd = openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A regular file that no write in progress holds, and still the one under that name.
    struct stat st, now;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino)
      unlinkat(dfd, e->d_name, 0);
    close(fd);
  }
  closedir(d);
}

void remove_stale_temporaries(const char* path) {
  std::filesystem::path p(path);
  std::string dir = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
  remove_stale_temporaries_in(dir.c_str(), {p.filename().string()});
}

void sync_directory(const char* dir) {
  int dfd = open(*dir ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

std::string link_target(const char* path) {
  std::filesystem::path p(path);
  // As many links as the kernel itself follows; a longer chain is a loop, left to the load.
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
    char to[PATH_MAX];
    ssize_t n = readlink(p.c_str(), to, sizeof to);
    if (n <= 0 || size_t(n) >= sizeof to) return p.string();
    std::filesystem::path next(std::string(to, size_t(n)));
    // A relative link is read from the link's own directory, never normalised: ".." after a
    // linked directory is the parent of where that link leads, as the kernel takes it.
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return path;
}
