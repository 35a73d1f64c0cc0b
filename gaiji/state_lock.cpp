// SPDX-License-Identifier: MIT
// The lock on a state file's directory: a directory is never renamed over, as the files are.
#include "gaiji/state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

int state_lock(const char* path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return STATE_LOCK_NONE;
  // Not blocking without end: a writer that was stopped must not stop every other copy.
  for (int tries = 0; tries < 200; tries++) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno == ENOSYS || errno == EOPNOTSUPP) {
      close(fd);
      return STATE_LOCK_NONE;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(fd);
  return STATE_LOCK_HELD;
}

void state_unlock(int fd) {
  if (fd >= 0) close(fd);  // the close lets the lock go
}
