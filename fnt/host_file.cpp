// SPDX-License-Identifier: MIT
// Whole host files in and out.
#include "fnt/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "gaiji/atomic_file.h"

int read_host_file(const std::string& path, std::vector<uint8_t>* data, std::string* err) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *err = "cannot read " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *err =
        "cannot read " + path + ": " + (S_ISDIR(st.st_mode) ? "a directory" : "not a regular file");
    close(fd);
    return -1;
  }
  data->clear();
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return -1;
    }
    if (n == 0) break;
    data->insert(data->end(), buffer, buffer + n);
  }
  close(fd);
  return 0;
}

// An output that is a link is written where the link leads, and the link stays.
int write_host_file(const std::string& path, const std::string& data, std::string* err) {
  return write_file_atomic(link_target(path.c_str()).c_str(), data.data(), data.size(), err);
}

int write_host_file(const std::string& path, const std::vector<uint8_t>& data, std::string* err) {
  return write_file_atomic(link_target(path.c_str()).c_str(), data.data(), data.size(), err);
}
