// SPDX-License-Identifier: MIT
// Reading and writing the 34-byte records of a gaiji set.
#include "fnt/glyph_set.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fnt/host_file.h"

// Turns a file of 34-byte records into a GlyphSet and a set back into records, and words the
// messages importers share. read_record_file pulls the file through read_full one chunk at a time,
// finds each record's place by its code and logs what it leaves out or replaces in the report. Its
// chunk buffer is static, so two calls must not overlap. fnt_file_bytes goes the other way and
// skips blank codes, so blank records do not survive a round trip.
std::string hex_code(unsigned v) {
  // Four digits is a minimum, not a limit: 0x41 gives "0041" and 0x1F600 gives "1F600". Eight
  // digits and the terminator still fit.
  char s[12];
  std::snprintf(s, sizeof s, "%04X", v);
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

// Reads up to size bytes, fewer only at the end of the file; -1 on an error.
ssize_t read_full(int fd, uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, into + done, size - done);
    // A signal before any byte arrived is no error; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += size_t(n);
  }
  return ssize_t(done);
}

}  // namespace

int read_record_file(const std::string& path, GlyphSet* set, RecordFileReport* report,
                     std::string* err) {
  int fd = open_host_input(path, err);
  if (fd < 0) return -1;
  std::memset(set, 0, sizeof *set);
  *report = RecordFileReport{};
  constexpr size_t CHUNK_RECORDS = 1024;
  // A whole number of records, so a full chunk never splits one; only the last, short chunk can
  // leave a tail.
  static uint8_t chunk[CHUNK_RECORDS * FNT_RECORD_BYTES];
  int first_record[USER_CODES];
  // Record numbers start at 0, so "not seen yet" needs -1.
  for (int& r : first_record) r = -1;
  size_t record = 0;  // the number of the next record from 0
  for (;;) {
    ssize_t n = read_full(fd, chunk, sizeof chunk);
    if (n < 0) {
      *err = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return -1;
    }
    size_t whole = size_t(n) / FNT_RECORD_BYTES;
    // A state file is the 188 records in code order and nothing else: it fits one chunk.
    if (record == 0) report->state_file = size_t(n) == size_t(USER_CODES) * FNT_RECORD_BYTES;
    // The size matched; now each record must carry the code of its position. The first mismatch
    // clears state_file and ends the loop.
    for (size_t k = 0; k < whole && report->state_file && record == 0; k++)
      report->state_file = fnt_record_code(chunk + k * FNT_RECORD_BYTES) == user_code_at(int(k));
    for (size_t k = 0; k < whole; k++, record++) {
      const uint8_t* r = chunk + k * FNT_RECORD_BYTES;
      uint16_t code = fnt_record_code(r);
      int index = user_code_index(code);
      auto where = [&] {
        return "record " + grouped(record + 1) + " (offset " + grouped(record * FNT_RECORD_BYTES) +
               "): code " + hex_code(code);
      };
      ProblemLog& p = report->problems;
      if (index < 0) {
        const char* kind = "code outside the user rows|codes outside the user rows";
        if (p.keeps())
          p.add(kind, where() + " is not a user code (7621-767E, 7721-777E); left out");
        else
          p.count(kind);
        continue;
      }
      if (first_record[index] >= 0) {
        // first_record keeps the first occurrence, so a third record of a code also names the
        // first, not the second.
        const char* kind = "repeated code|repeated codes";
        if (p.keeps())
          p.add(kind, where() + " repeats record " + grouped(size_t(first_record[index]) + 1) +
                          "; the later one counts");
        else
          p.count(kind);
      } else {
        first_record[index] = int(record);
      }
      // A state file has a record for every code, so blank ones are normal there and not reported.
      if (fnt_pattern_blank(r + 2) && !report->state_file) {
        if (p.keeps())
          p.add("blank record|blank records", where() + " is blank");
        else
          p.count("blank record|blank records");
      }
      // Blank records are copied too: one that follows a drawn record of the same code erases it.
      std::memcpy(set->pattern[index], r + 2, FNT_PATTERN_BYTES);
    }
    report->bytes += size_t(n);
    size_t tail = size_t(n) % FNT_RECORD_BYTES;
    // read_full comes back short only at the end of the file. A file of 70 bytes gives two records
    // and a tail of 2 bytes at offset 68.
    if (size_t(n) < sizeof chunk) {
      if (tail)
        report->problems.add("incomplete record|incomplete records",
                             "incomplete record of " + std::to_string(tail) + " bytes at offset " +
                                 grouped(report->bytes - tail) + "; left out");
      break;
    }
  }
  close(fd);
  report->records = record;
  return 0;
}

std::vector<uint8_t> fnt_file_bytes(const GlyphSet& set) {
  std::vector<uint8_t> out;
  for (int i = 0; i < USER_CODES; i++) {
    if (glyph_blank(set, i)) continue;
    size_t at = out.size();
    // Grown before data() is taken, since resize may move the buffer.
    out.resize(at + FNT_RECORD_BYTES);
    fnt_record_make(user_code_at(i), set.pattern[i], out.data() + at);
  }
  return out;
}

bool set_blank(const GlyphSet& set) {
  for (int i = 0; i < USER_CODES; i++)
    if (!glyph_blank(set, i)) return false;
  return true;
}

std::string nothing_found(size_t at_user_codes, size_t elsewhere) {
  if (at_user_codes)
    return "the font has " + count_of(at_user_codes, "glyph", "glyphs") +
           " at the user codes, but none of their glyphs holds a dot";
  return "no glyph at U+E000-U+E0BB or at the user codes; the font has " +
         (elsewhere ? count_of(elsewhere, "glyph", "glyphs") + " elsewhere"
                    : std::string("no glyph at all"));
}

std::string placed_on_baseline(size_t placed, size_t clipped) {
  std::string s = count_of(placed, "glyph", "glyphs") +
                  " placed on the baseline, two rows above the bottom of the cell";
  if (clipped == 0) return s;
  // For 1 of 1 this gives ", and clipped", for 3 of 3 ", all clipped"; 1 of 3 falls through to ",
  // 1 of them clipped".
  if (clipped == placed) return s + (placed == 1 ? ", and clipped" : ", all clipped");
  return s + ", " + grouped(clipped) + " of them clipped";
}
