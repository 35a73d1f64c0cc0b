// The state file that keeps the user rows across runs: loaded at power-on, rewritten atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gaiji/atomic_file.h"
#include "gaiji/fnt_records.h"
#include "gaiji/user_codes.h"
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
    int want = user_code_at(i);
    int code = fnt_record_code(data + i * FNT_RECORD_BYTES);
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
  for (int i = 0; i < CG_USER_CODES; i++)
    std::memcpy(CgUser[i], data + i * FNT_RECORD_BYTES + 2, FNT_PATTERN_BYTES);
  CgUserChanged = false;
  return 0;
}

// A crash at any moment leaves either the old file or the new one, never a torn one.
int cg_state_save(const char* path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) return -1;
  uint8_t data[CG_STATE_BYTES];
  cg_user_dump(data);
  std::string err;
  return write_file_atomic(path, data, sizeof data, &err);
}
