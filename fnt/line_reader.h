// SPDX-License-Identifier: MIT
// The lines of a text font (BDF, hex), from memory or read from a file a piece at a time, so
// that a file of any size is read in memory of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct LineReader {
  enum { PIECE = 1 << 16, MAX_LINE = 1 << 16 };
  const uint8_t* data = nullptr;  // the bytes at hand: all of them, or the piece read last
  size_t start = 0, end = 0;
  int fd = -1;  // the file read from, or -1 for memory
  uint8_t piece[PIECE];
  std::string joined;     // a line that crosses pieces
  bool skip_lf = false;   // a CR ended the last line: an LF right after it belongs to it
  int error = 0;          // errno of a read that failed
  bool too_long = false;  // a line longer than MAX_LINE
};

void line_reader_memory(LineReader* r, const uint8_t* data, size_t size);
void line_reader_file(LineReader* r, int fd);
// The next line without its end (LF, CR LF or a lone CR, as old Macintosh tools wrote them);
// it stays valid until the next call. false at the end, on a read error (r->error) or at a line
// too long (r->too_long).
bool line_reader_next(LineReader* r, std::string_view* line);
