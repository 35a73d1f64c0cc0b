// SPDX-License-Identifier: MIT
// Host files in and out, and the outputs refused.
#include "fnt/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fnt/image_file.h"

namespace {

// Host files are read and written here, and the input opener, the output check and the whole-file
// writers hand IMAGE::PATH arguments to the image functions instead. Whole-file reading builds on
// the opener, which accepts regular files only. An output path first goes through link_target, so
// the type check and the temporary concern the file a link leads to. The two whole-file writers
// open an AtomicFile, write to it and commit, and the commit's result is what their caller gets.
const char* kind_of(mode_t mode) {
  return S_ISDIR(mode)                    ? "a directory"
         : S_ISFIFO(mode)                 ? "a FIFO"
         : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
         : S_ISSOCK(mode)                 ? "a socket"
                                          : "not a regular file";
}

// Rounds up: 1 byte gives 1 MB and 1048577 bytes give 2 MB, so a file one byte over a limit of
// whole megabytes shows a larger number than the limit.
std::string megabytes(size_t bytes) {
  return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

}  // namespace

int open_host_input(const std::string& path, std::string* err) {
  if (is_image_path(path)) return open_image_input(path, err);
  // O_NONBLOCK keeps the open of a FIFO with no writer from waiting, so that the type check below
  // gets to refuse it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *err = "cannot read " + path + ": " + std::strerror(errno);
    return -1;
  }
  // Zeroed, so that after a failed fstat the message below reads a mode of 0 and says "not a
  // regular file".
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *err =
        "cannot read " + path + ": " + (S_ISDIR(st.st_mode) ? "a directory" : "not a regular file");
    close(fd);
    return -1;
  }
  return fd;
}

int read_host_file(const std::string& path, std::vector<uint8_t>* data, std::string* err,
                   size_t limit) {
  int fd = open_host_input(path, err);
  if (fd < 0) return -1;
  struct stat st {};
  fstat(fd, &st);
  if (size_t(st.st_size) > limit) {
    *err = "cannot read " + path + ": it is " + megabytes(size_t(st.st_size)) + ", more than the " +
           megabytes(limit) + " it may have";
    close(fd);
    return -1;
  }
  // Cleared only after the open and the size check, so those failures leave the caller's vector as
  // it was; a failure in the loop leaves the part read so far.
  data->clear();
  data->reserve(size_t(st.st_size));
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
    if (data->size() + size_t(n) > limit) {  // it grew while read
      *err = "cannot read " + path + ": more than the " + megabytes(limit) + " it may have";
      close(fd);
      return -1;
    }
    data->insert(data->end(), buffer, buffer + n);
  }
  close(fd);
  return 0;
}

int check_output(const std::string& out, const std::vector<std::string>& inputs, std::string* err) {
  if (is_image_path(out)) return check_image_output(out, inputs, err);
  std::string target = link_target(out.c_str());
  // Filled only when the target exists, hence the test of exists before st is compared below.
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    *err =
        out + " is not a regular file (" + kind_of(st.st_mode) + "); write to a file or a new name";
    return -1;
  }
  for (const std::string& in : inputs) {
    struct stat is;
    bool same;
    if (stat(in.c_str(), &is) == 0) {
      // Device and inode together name the file, so a hard link or another spelling of the path is
      // caught as well.
      same = exists && is.st_dev == st.st_dev && is.st_ino == st.st_ino;
    } else {
      // An input not there (its read will say so) is the output only by its resolved path.
      std::error_code a, b;
      // Links are followed in the part of each path that exists and the rest is normalised as
      // text; an error on either side counts as not the same.
      same = std::filesystem::weakly_canonical(target, a) ==
                 std::filesystem::weakly_canonical(in, b) &&
             !a && !b;
    }
    if (same) {
      *err = out + " is the same file as the input " + in + "; write to another name";
      return -1;
    }
  }
  return 0;
}

int open_host_output(const std::string& path, AtomicFile* f, std::string* err, bool many) {
  std::string target = link_target(path.c_str());
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *err = "cannot write " + path + ": " + kind_of(st.st_mode);
    return -1;
  }
  if (!many) remove_stale_temporaries(target.c_str());
  f->sync_dir = !many;
  return atomic_file_open(target.c_str(), f, err);
}

int write_host_file(const std::string& path, const std::string& data, std::string* err) {
  if (is_image_path(path))
    return write_image_file(path, reinterpret_cast<const uint8_t*>(data.data()), data.size(), err);
  AtomicFile f;
  if (open_host_output(path, &f, err) != 0) return -1;
  atomic_file_write(&f, data.data(), data.size());
  return atomic_file_commit(&f, err);
}

int write_host_file(const std::string& path, const std::vector<uint8_t>& data, std::string* err) {
  if (is_image_path(path)) return write_image_file(path, data.data(), data.size(), err);
  AtomicFile f;
  if (open_host_output(path, &f, err) != 0) return -1;
  atomic_file_write(&f, data.data(), data.size());
  return atomic_file_commit(&f, err);
}
