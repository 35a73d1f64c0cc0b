// SPDX-License-Identifier: MIT
// Lines from memory or from a file read in pieces.
#include "fnt/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

void line_reader_memory(LineReader* r, const uint8_t* data, size_t size) {
  r->data = data;
  r->start = 0;
  r->end = size;
  r->fd = -1;
}

void line_reader_file(LineReader* r, int fd) {
  r->data = r->piece;
  r->start = r->end = 0;
  r->fd = fd;
}

// The next piece of the file; false at its end or on an error.
static bool refill(LineReader* r) {
  if (r->fd < 0) return false;
  for (;;) {
    ssize_t n = read(r->fd, r->piece, sizeof r->piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) r->error = errno;
    if (n <= 0) return false;
    r->start = 0;
    r->end = size_t(n);
    return true;
  }
}

bool line_reader_next(LineReader* r, std::string_view* line) {
  r->joined.clear();
  bool any = false;  // a character of this line was met
  for (;;) {
    if (r->start == r->end && !refill(r)) {
      if (r->error || !any) return false;
      *line = r->joined;  // the last line, with no end
      return true;
    }
    if (r->skip_lf) {
      r->skip_lf = false;
      if (r->data[r->start] == '\n') {
        r->start++;
        continue;
      }
    }
    const uint8_t* from = r->data + r->start;
    size_t n = r->end - r->start, k = 0;
    while (k < n && from[k] != '\n' && from[k] != '\r') k++;
    if (r->joined.size() + k > LineReader::MAX_LINE) {
      r->too_long = true;
      return false;
    }
    if (k < n) {
      r->skip_lf = from[k] == '\r';
      r->start += k + 1;
      if (r->joined.empty() && !any) {
        *line = std::string_view(reinterpret_cast<const char*>(from), k);
      } else {
        r->joined.append(reinterpret_cast<const char*>(from), k);
        *line = r->joined;
      }
      return true;
    }
    r->joined.append(reinterpret_cast<const char*>(from), n);
    any = true;
    r->start = r->end;
  }
}
