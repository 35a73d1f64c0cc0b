// SPDX-License-Identifier: MIT
// The state file that keeps the user rows across runs: loaded at power-on, rewritten atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "gaiji/atomic_file.h"
#include "gaiji/fnt_records.h"
#include "gaiji/state_lock.h"
#include "gaiji/user_codes.h"
#include "platform/cg.h"
#include "platform/cg_tables.h"

int cg_state_read(const char* path, uint8_t data[CG_STATE_BYTES], std::string* err) {
  // Not blocking at the open, so that a FIFO named by mistake is refused instead of waited on.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // First run, or a directory of the path is missing or a file: the rows stay blank.
    if (errno == ENOENT || errno == ENOTDIR) return 1;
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
  uint8_t buf[CG_STATE_BYTES + 1];
  size_t got = 0;
  while (got < sizeof buf) {
    ssize_t n = read(fd, buf + got, sizeof buf - got);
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
    return -2;
  }
  for (int i = 0; i < CG_USER_CODES; i++) {
    int want = user_code_at(i);
    int code = fnt_record_code(buf + i * FNT_RECORD_BYTES);
    if (code != want) {
      char msg[160];
      std::snprintf(msg, sizeof msg,
                    " is not a character-generator state file (record %d holds code %04X, "
                    "expected %04X)",
                    i, code, want);
      *err = std::string(path) + msg;
      return -2;
    }
  }
  std::memcpy(data, buf, CG_STATE_BYTES);
  return 0;
}

int cg_state_load(const char* path, std::string* err) {
  uint8_t data[CG_STATE_BYTES];
  int r = cg_state_read(path, data, err);
  if (r == 1) return 0;
  if (r != 0) return r;
  for (int i = 0; i < CG_USER_CODES; i++)
    std::memcpy(CgUser[i], data + i * FNT_RECORD_BYTES + 2, FNT_PATTERN_BYTES);
  std::memset(CgUserTouched, 0, sizeof CgUserTouched);
  CgUserChanged = false;
  return 0;
}

// A crash at any moment leaves either the old file or the new one, never a torn one. Another
// copy's codes are taken from the file as it is under the lock; a file damaged meanwhile is set
// aside before it is replaced, so that nothing is written over.
void (*CgStateBeforeWrite)();

int cg_state_save(const char* path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) return -1;
  int lock = state_lock(path);
  if (lock == STATE_LOCK_HELD) return -1;
  if (CgStateBeforeWrite) CgStateBeforeWrite();
  uint8_t data[CG_STATE_BYTES];
  std::string err, aside;
  int now = cg_state_read(path, data, &err);
  if (now == -1 || (now == -2 && cg_state_set_aside(path, &aside) != 0)) {
    state_unlock(lock);
    return -1;
  }
  if (now == 0)
    for (int i = 0; i < CG_USER_CODES; i++)
      if (!CgUserTouched[i])
        std::memcpy(CgUser[i], data + i * FNT_RECORD_BYTES + 2, FNT_PATTERN_BYTES);
  cg_user_dump(data);
  int written = write_file_atomic(path, data, sizeof data, &err);
  if (written == 0) std::memset(CgUserTouched, 0, sizeof CgUserTouched);
  state_unlock(lock);
  return written;
}

static std::string dir_of(const char* path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  return dir.empty() ? std::string(".") : dir.string();
}

int cg_state_check_dir(const char* path, std::string* err) {
  std::string dir = dir_of(path);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *err = "cannot create the state directory " + dir + ": " + ec.message();
    return -1;
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    *err = "cannot write in the state directory " + dir + ": " + std::strerror(errno);
    return -1;
  }
  return 0;
}

int cg_state_set_aside(const char* path, std::string* aside) {
  time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, ".damaged-%Y%m%d-%H%M%S", &tm);
  // Never over an earlier one: a second damaged file in the same second gets a number.
  for (int k = 1; k < 100; k++) {
    *aside = std::string(path) + stamp + (k > 1 ? "-" + std::to_string(k) : std::string());
    if (renameat2(AT_FDCWD, path, AT_FDCWD, aside->c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without it: link, then unlink
      if (link(path, aside->c_str()) == 0) return unlink(path) == 0 ? 0 : -1;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}
