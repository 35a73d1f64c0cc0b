// The state file that keeps the user rows across runs: loaded at power-on, rewritten atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/cg.h"
#include "platform/cg_tables.h"

int cg_state_load(const char* path, std::string* err) {
  // Not blocking at the open, so that a FIFO named by mistake is refused instead of waited on.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return 0;  // first run: the rows stay blank
    *err = std::string("cannot read the character-generator state ") + path + ": " +
           std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *err = std::string(path) + " is not a character-generator state file (not a regular file)";
    close(fd);
    return -1;
  }
  // One byte more than a state file holds, so that a longer file is seen as such.
  uint8_t data[CG_STATE_BYTES + 1];
  size_t got = 0;
  while (got < sizeof data) {
    ssize_t n = read(fd, data + got, sizeof data - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = std::string("cannot read the character-generator state ") + path + ": " +
             std::strerror(errno);
      close(fd);
      return -1;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  close(fd);
  if (got != CG_STATE_BYTES) {
    *err = std::string(path) + " is not a character-generator state file (" +
           (got > CG_STATE_BYTES ? std::string("more than ") + std::to_string(CG_STATE_BYTES)
                                 : std::to_string(got)) +
           " bytes; it must be " + std::to_string(CG_STATE_BYTES) + ")";
    return -1;
  }
  for (int i = 0; i < CG_USER_CODES; i++) {
    int want = (0x76 + i / 94) << 8 | (0x21 + i % 94);
    int code = data[i * 34] << 8 | data[i * 34 + 1];
    if (code != want) {
      char msg[160];
      std::snprintf(msg, sizeof msg,
                    " is not a character-generator state file (record %d holds code %04X, "
                    "expected %04X)",
                    i, code, want);
      *err = std::string(path) + msg;
      return -1;
    }
  }
  for (int i = 0; i < CG_USER_CODES; i++) std::memcpy(CgUser[i], data + i * 34 + 2, 32);
  CgUserChanged = false;
  return 0;
}

static bool write_all(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// A crash at any moment leaves either the old file or the new one, never a torn one.
int cg_state_save(const char* path) {
  std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) return -1;
  std::string tmp = std::string(path) + ".tmpXXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return -1;
  // Keep the mode of the file being replaced; a new one gets the usual mode under the umask.
  struct stat st;
  mode_t mode;
  if (stat(path, &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  uint8_t data[CG_STATE_BYTES];
  cg_user_dump(data);
  bool ok = fchmod(fd, mode) == 0 && write_all(fd, data, sizeof data) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(tmp.c_str(), path) != 0) {
    unlink(tmp.c_str());
    return -1;
  }
  // Make the rename itself durable.
  int dfd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}
