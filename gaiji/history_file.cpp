// SPDX-License-Identifier: MIT
// The history file: a header with the user codes as they stood before its first record, then
// the records, each appended whole and synced.
//
// Layout (numbers little-endian):
//   header   "MKHIST1\n", u32 first_seq, u32 0, the 188 base patterns (32 bytes each, code
//            order), u32 CRC-32 of all that
//   record   u32 n, n bytes of payload, u32 CRC-32 of the payload, u32 n again (so that the
//            last record can be read from the end)
//   payload  u32 seq, i64 time, i16 kind, u16 a, u16 b, u8 op, u32 of, u8 name length, the
//            name, u16 count, count x (u8 code index, 32 bytes before, 32 bytes after)
// Records run 1, 2, 3, ... from first_seq without a gap.
#include "gaiji/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gaiji/atomic_file.h"
#include "gaiji/crc32.h"
#include "gaiji/kill_points.h"
#include "gaiji/user_codes.h"

// Turns the history of user-code changes into file bytes and back, and answers questions about it
// in memory. history_write builds a whole file from header and history_encode; history_append adds
// bytes already encoded. history_read checks the records in order and stops at the first bad one,
// leaving in good_bytes the length that history_truncate can cut to. A set of patterns is rebuilt
// by replaying each record's after patterns over the base, and history_fold uses the same replay
// to drop old records.
static const char Magic[8] = {'M', 'K', 'H', 'I', 'S', 'T', '1', '\n'};
enum {
  HEADER_BYTES = 8 + 4 + 4 + HISTORY_CODES * 32 + 4,
  // 26 bytes: a payload with an empty name and no codes.
  MIN_PAYLOAD = 4 + 8 + 2 + 2 + 2 + 1 + 4 + 1 + 2,
  // 12501 bytes: the longest name and 188 codes. Both readers check a stored length against this
  // before using it as an offset.
  MAX_PAYLOAD = MIN_PAYLOAD + 255 + HISTORY_CODES * 65,
};

// Low byte first whatever the host's byte order. Bits above the given width are dropped: 0x1234 in
// one byte appends 0x34.
static void put(std::string* s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) s->push_back(char((v >> (8 * i)) & 0xFF));
}

static uint64_t get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  // Starts at the highest byte, so the bytes 34 12 give 0x12 and then 0x1234.
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | p[i];
  return v;
}

static std::string header(const HistoryFile& h) {
  std::string s(Magic, sizeof Magic);
  put(&s, h.first_seq, 4);
  put(&s, 0, 4);
  s.append(reinterpret_cast<const char*>(h.base), sizeof h.base);
  // The CRC is computed before put appends it, so it covers everything ahead of itself.
  put(&s, crc32_of(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 4);
  return s;
}

std::string history_encode(const HistoryRecord& r) {
  std::string p;
  put(&p, r.seq, 4);
  put(&p, uint64_t(r.time), 8);
  put(&p, uint16_t(r.kind), 2);
  put(&p, r.a, 2);
  put(&p, r.b, 2);
  put(&p, r.op, 1);
  put(&p, r.of, 4);
  // The length field has one byte, so a longer name is cut to 255 bytes; history_record_bytes
  // applies the same limit.
  std::string name = r.name.substr(0, 255);
  put(&p, name.size(), 1);
  p += name;
  put(&p, r.codes.size(), 2);
  for (const HistoryCode& c : r.codes) {
    put(&p, c.index, 1);
    p.append(reinterpret_cast<const char*>(c.before), 32);
    p.append(reinterpret_cast<const char*>(c.after), 32);
  }
  std::string s;
  put(&s, p.size(), 4);
  s += p;
  put(&s, crc32_of(reinterpret_cast<const uint8_t*>(p.data()), p.size()), 4);
  put(&s, p.size(), 4);
  return s;
}

size_t history_header_bytes() {
  return HEADER_BYTES;
}

size_t history_record_bytes(const HistoryRecord& r) {
  // Must agree with history_encode, since history_fold adds up these sizes without encoding. The
  // 12 is the two lengths and the CRC: a 3-byte name and two codes make 12 + 26 + 3 + 130 = 171.
  return 12 + MIN_PAYLOAD + std::min<size_t>(r.name.size(), 255) + 65 * r.codes.size();
}

// One record's payload; false when it does not hold together.
static bool decode(const uint8_t* p, size_t n, HistoryRecord* r) {
  // Makes the fixed fields, up to the name length at p[23], readable.
  if (n < MIN_PAYLOAD) return false;
  r->seq = uint32_t(get(p, 4));
  r->time = int64_t(get(p + 4, 8));
  r->kind = int16_t(get(p + 12, 2));
  r->a = uint16_t(get(p + 14, 2));
  r->b = uint16_t(get(p + 16, 2));
  r->op = p[18];
  r->of = uint32_t(get(p + 19, 4));
  size_t name = p[23];
  // Comes before the count is read, because the count sits behind the name and ends at 26 + name.
  if (n < MIN_PAYLOAD + name || r->op > HISTORY_REDO) return false;
  r->name.assign(reinterpret_cast<const char*>(p + 24), name);
  size_t count = size_t(get(p + 24 + name, 2));
  // The size must match exactly, so surplus bytes are refused as well as missing ones.
  if (count > HISTORY_CODES || n != MIN_PAYLOAD + name + 65 * count) return false;
  const uint8_t* c = p + 26 + name;
  r->codes.resize(count);
  for (size_t i = 0; i < count; i++, c += 65) {
    // history_state_after uses the index unchecked to address the pattern table, so a bad one has
    // to stop here.
    if (c[0] >= HISTORY_CODES) return false;
    r->codes[i].index = c[0];
    std::memcpy(r->codes[i].before, c + 1, 32);
    std::memcpy(r->codes[i].after, c + 33, 32);
  }
  return true;
}

static int read_all(const char* path, std::string* data, std::string* err) {
  // O_NONBLOCK keeps the open from waiting on a FIFO; the regular-file test below then refuses it.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return 1;
    *err = std::string("cannot read the history ") + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *err = std::string(path) + " is not a history file (not a regular file)";
    return -1;
  }
  data->resize(size_t(st.st_size));
  size_t got = 0;
  while (got < data->size()) {
    ssize_t n = read(fd, data->data() + got, data->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  // A file that shrank after fstat gives fewer bytes than were reserved.
  data->resize(got);
  return 0;
}

int history_read(const char* path, HistoryFile* h, std::string* err) {
  std::string data;
  int r = read_all(path, &data, err);
  if (r != 0) return r;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data.data());
  size_t size = data.size();
  // The size test goes first, as the other two read within the header.
  if (size < HEADER_BYTES || std::memcmp(p, Magic, sizeof Magic) != 0 ||
      get(p + HEADER_BYTES - 4, 4) != crc32_of(p, HEADER_BYTES - 4)) {
    *err = std::string(path) + " is not a history file (its header is not one)";
    return -2;
  }
  h->first_seq = uint32_t(get(p + 8, 4));
  std::memcpy(h->base, p + 16, sizeof h->base);
  h->records.clear();
  h->torn = false;
  size_t at = HEADER_BYTES;
  uint32_t seq = h->first_seq;
  while (at < size) {
    size_t n = size - at >= 4 ? size_t(get(p + at, 4)) : 0;
    // Everything read from the record below lies within 12 + n bytes, so this has to hold before
    // any of it is touched.
    bool whole = size - at >= 4 && n <= MAX_PAYLOAD && size - at >= 12 + n;
    HistoryRecord rec;
    // Besides the CRC, both lengths must agree and seq must be the expected one, so a repeated or
    // skipped record is caught too.
    bool good = whole && get(p + at + 4 + n, 4) == crc32_of(p + at + 4, n) &&
                get(p + at + 8 + n, 4) == n && decode(p + at + 4, n, &rec) && rec.seq == seq;
    if (!good) {
      // A write cut short leaves the last record incomplete; anything before it is damage.
      if (!whole || at + 12 + n == size) {
        h->torn = true;
        break;
      }
      char msg[120];
      std::snprintf(msg, sizeof msg, " is damaged (record %u at byte %zu)", unsigned(seq), at);
      *err = std::string(path) + msg;
      return -2;
    }
    h->records.push_back(std::move(rec));
    // A record with no name and one code has n = 91: the first starts at byte 6036, the next at
    // 6139.
    at += 12 + n;
    seq++;
  }
  // With a torn tail this is where the bad record starts, otherwise the end of the data.
  h->good_bytes = at;
  return 0;
}

int history_write(const char* path, const HistoryFile& h, std::string* err) {
  std::string s = header(h);
  for (const HistoryRecord& r : h.records) s += history_encode(r);
  return write_file_atomic(path, s.data(), s.size(), err);
}

int history_append(const char* path, const std::string& bytes, std::string* err) {
  // Without O_CREAT the file must already exist, header included. O_APPEND places each write at
  // the current end.
  int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *err = std::string("cannot write the history ") + path + ": " + std::strerror(errno);
    return -1;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  if (kill_point_due()) {
    if (write(fd, p, left / 2) < 0) kill_now();  // a record cut short, as a kill leaves it
    kill_now();
  }
  while (left > 0) {
    ssize_t w = write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      *err = std::string("cannot write the history ") + path + ": " + std::strerror(errno);
      close(fd);
      return -1;
    }
    p += w;
    left -= size_t(w);
  }
  // A second crash point: all bytes written, none synced yet.
  if (kill_point_due()) kill_now();
  bool synced = fdatasync(fd) == 0;
  // close may change errno, so the sync's error is kept first.
  int error = errno;
  close(fd);
  if (!synced) {
    *err = std::string("cannot write the history ") + path + ": " + std::strerror(error);
    return -1;
  }
  return 0;
}

int history_truncate(const char* path, size_t good_bytes) {
  if (kill_point_due()) kill_now();
  return truncate(path, off_t(good_bytes));
}

// Reads at most 24 bytes and leaves the CRCs to history_read. size and first may be set even when
// the result is -1.
int history_last_seq(const char* path, uint32_t* first, uint32_t* last, uint64_t* size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  uint8_t head[16], tail[4];
  int result = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= HEADER_BYTES &&
      pread(fd, head, 16, 0) == 16 && std::memcmp(head, Magic, sizeof Magic) == 0) {
    *size = uint64_t(st.st_size);
    *first = uint32_t(get(head + 8, 4));
    // A header alone has no last record to look up; with first 1, last becomes 0.
    if (st.st_size == HEADER_BYTES) {
      *last = uint32_t(get(head + 8, 4)) - 1;
      result = 0;
    } else if (pread(fd, tail, 4, st.st_size - 4) == 4) {
      size_t n = size_t(get(tail, 4));
      uint8_t seq[4];
      // The seq opens the payload, which starts 8 + n bytes before the end: n, the CRC and the
      // closing length. For n = 91 that is 99 bytes back. The bounds keep this read out of the
      // header.
      if (n >= MIN_PAYLOAD && n <= MAX_PAYLOAD && off_t(12 + n) <= st.st_size - HEADER_BYTES &&
          pread(fd, seq, 4, st.st_size - off_t(8 + n)) == 4) {
        *last = uint32_t(get(seq, 4));
        result = 0;
      }
    }
  }
  close(fd);
  return result;
}

std::vector<HistoryCode> history_codes_changed(const uint8_t before[HISTORY_CODES][32],
                                               const uint8_t after[HISTORY_CODES][32]) {
  std::vector<HistoryCode> codes;
  for (int i = 0; i < HISTORY_CODES; i++) {
    if (std::memcmp(before[i], after[i], 32) == 0) continue;
    HistoryCode c;
    c.index = uint8_t(i);
    std::memcpy(c.before, before[i], 32);
    std::memcpy(c.after, after[i], 32);
    codes.push_back(c);
  }
  return codes;
}

// A count of 0 gives the base; one beyond the records gives the newest state.
void history_state_after(const HistoryFile& h, size_t count, uint8_t out[HISTORY_CODES][32]) {
  std::memcpy(out, h.base, sizeof h.base);
  for (size_t i = 0; i < count && i < h.records.size(); i++)
    for (const HistoryCode& c : h.records[i].codes) std::memcpy(out[c.index], c.after, 32);
}

// Changes only the memory; the file stays as it is until written. With records 1 to 5 and room for
// 3, two are dropped and first_seq goes from 1 to 3. A max_bytes below the header size drops them
// all.
void history_fold(HistoryFile* h, size_t max_records, size_t max_bytes) {
  size_t bytes = HEADER_BYTES;
  for (const HistoryRecord& r : h->records) bytes += history_record_bytes(r);
  size_t drop = 0;
  while (drop < h->records.size() &&
         (h->records.size() - drop > max_records || bytes > max_bytes)) {
    bytes -= history_record_bytes(h->records[drop]);
    drop++;
  }
  if (drop == 0) return;
  // Has to run before the erase, while the records to be dropped can still be replayed.
  history_state_after(*h, drop, h->base);
  h->records.erase(h->records.begin(), h->records.begin() + long(drop));
  // Keeps first_seq equal to the seq of the first record left, which history_read insists on.
  h->first_seq += uint32_t(drop);
}

static std::string hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

std::string history_describe(const HistoryRecord& r) {
  // op is tested before kind, so an undo or redo is described by the step it refers to, whatever
  // its kind.
  if (r.op == HISTORY_UNDO) return "undid step " + std::to_string(r.of);
  if (r.op == HISTORY_REDO) return "redid step " + std::to_string(r.of);
  switch (r.kind) {
    case HISTORY_REGISTER:
      return "registered " + hex4(r.a);
    case HISTORY_DELETE:
      // The first and the last user code, so the range covers the whole set.
      if (r.a == 0x7621 && r.b == 0x777E) return "deleted all 188";
      return r.a == r.b ? "deleted " + hex4(r.a) : "deleted " + hex4(r.a) + "-" + hex4(r.b);
    case HISTORY_COPY:
      return "copied " + hex4(r.a) + " to " + hex4(r.b);
    case HISTORY_MOVE:
      return "moved " + hex4(r.a) + " to " + hex4(r.b);
    case HISTORY_SWAP:
      return "swapped " + hex4(r.a) + " and " + hex4(r.b);
    case HISTORY_LOAD:
      return "loaded " + r.name;
    case HISTORY_START_LOAD:
      return "loaded " + r.name + " at start";
    case HISTORY_OUTSIDE:
      return "changed outside the editor";
    case HISTORY_RESTORE:
      return "restored as after step " + std::to_string(r.of);
  }
  // decode accepts any kind, so an unknown one is still described, by its number.
  return "step of kind " + std::to_string(r.kind);
}
